// A test bed for the UI kit: an engine with the UI installed, an overlay canvas spanning a
// 1280 x 720 screen and an event system; elements are placed by their centre in screen pixels.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

// Counts what the pointer tells it.
class CountingPointer : public askisi::PointerEvents {
 public:
  int downs = 0, ups = 0, clicks = 0, drags = 0;
  askisi::PointerButton lastButton = askisi::PointerButton::Left;
  void OnPointerDown(const askisi::PointerEventData& e) override {
    ++downs;
    lastButton = e.button;
  }
  void OnPointerUp(const askisi::PointerEventData&) override { ++ups; }
  void OnPointerClick(const askisi::PointerEventData&) override { ++clicks; }
  void OnPointerDrag(const askisi::PointerEventData&) override { ++drags; }
};

class UiTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  UiTest() {
    askisi::RegisterEngineTypes(askisi::TypeRegistry::Get());
    askisi::Log::Clear();
    askisi::InstallUi(engine);
    canvasObject = engine.CreateUiObject("Canvas");
    canvas = canvasObject->AddComponent<askisi::Canvas>();
    eventSystem = engine.CreateObject("EventSystem")->AddComponent<askisi::EventSystem>();
  }

  // A rectangle anchored at the parent's bottom-left corner, so that on the unscaled overlay
  // canvas its anchored position is its centre in screen pixels.
  askisi::SceneObject* Element(const std::string& name, askisi::Vec2 centre, askisi::Vec2 size,
                               askisi::SceneObject* parent = nullptr) {
    askisi::SceneObject* o = engine.CreateUiObject(name, parent ? parent : canvasObject);
    askisi::UiRect* r = o->GetUiRect();
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = centre;
    r->sizeDelta = size;
    return o;
  }

  // An image with a button on it that counts its clicks.
  askisi::Button* AddButton(const std::string& name, askisi::Vec2 centre, askisi::Vec2 size = {100, 60},
                            askisi::SceneObject* parent = nullptr) {
    askisi::SceneObject* o = Element(name, centre, size, parent);
    o->AddComponent<askisi::Image>();
    askisi::Button* b = o->AddComponent<askisi::Button>();
    b->onClick.AddListener([this, name] { clicked += name + ";"; });
    return b;
  }

  void Frame(float dt = kFrame) { engine.Step(dt); }
  void MouseDown(askisi::Vec2 p, int button = 0) {
    engine.input.SetMousePosition(p);
    engine.input.SetMouseButton(button, true);
    Frame();
  }
  void MouseUp(askisi::Vec2 p, int button = 0) {
    engine.input.SetMousePosition(p);
    engine.input.SetMouseButton(button, false);
    Frame();
  }
  void Click(askisi::Vec2 p) {
    MouseDown(p);
    MouseUp(p);
  }
  void Tap(const std::string& key) {
    engine.input.Tap(key);
    Frame();
  }
  std::string SelectedName() const {
    askisi::SceneObject* s =
        askisi::EventSystem::Current() ? askisi::EventSystem::Current()->Selected() : nullptr;
    return s ? s->name : "";
  }

  askisi::Engine engine;
  askisi::SceneObject* canvasObject = nullptr;
  askisi::Canvas* canvas = nullptr;
  askisi::EventSystem* eventSystem = nullptr;
  std::string clicked;  // names of the buttons clicked, each followed by ';'
};

}  // namespace ui_test
