// An offscreen 1280×720 picture and a software renderer drawing into it, as `askisi shot` makes
// them: what the render benchmarks time a frame on.
#pragma once
#include <memory>

#include <SDL.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Engine.h"

namespace askisi {

struct OffscreenTarget {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlRenderer> renderer = std::make_unique<SdlRenderer>(sdl, DefaultFontDirectories());
  ~OffscreenTarget() {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void Frame(Engine& engine) {
    renderer->Draw(engine);
    SDL_RenderFlush(sdl);
  }
};

}  // namespace askisi
