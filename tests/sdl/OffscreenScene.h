// The fixture the offscreen drawing tests share: an engine with the UI installed and one canvas, a
// screen of kW × kH engine pixels, offscreen software targets of that size to draw into, and Box(),
// a UI rectangle centred at a point of the screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

namespace askisi::testing {

class OffscreenScene : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;

  void SetUp() override {
    Log::Clear();
    RegisterAllTypes();
    InstallUi(engine);
    engine.screenSize = {kW, kH};
  }
  // A derived fixture drops its SdlRenderers first: they hold textures of these targets.
  void TearDown() override {
    for (auto& [surface, sdl] : targets_) {
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(surface);
    }
    targets_.clear();
  }
  // A new ARGB8888 target of the screen's size; its renderer is null (and the test fails) when SDL
  // cannot make one.
  std::pair<SDL_Surface*, SDL_Renderer*> AddTarget() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    EXPECT_NE(sdl, nullptr) << SDL_GetError();
    targets_.push_back({surface, sdl});
    return targets_.back();
  }
  // The canvas, made after the targets so that a fixture's SetUp reads in the order things exist.
  void MakeCanvas() {
    canvas = engine.CreateUiObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A UI rectangle centred at `centre` (engine pixels from the screen's centre) of `size`.
  SceneObject* Box(const std::string& name, Vec2 centre, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateUiObject(name, parent ? parent : canvas);
    o->GetUiRect()->anchoredPosition = centre;
    o->GetUiRect()->sizeDelta = size;
    return o;
  }

  Engine engine;
  SceneObject* canvas = nullptr;

 private:
  std::vector<std::pair<SDL_Surface*, SDL_Renderer*>> targets_;
};

}  // namespace askisi::testing
