// A drag-and-drop scene built in code for the unit tests: an overlay canvas, a drag canvas, the
// manager object "DDM" with its AIManager, and helpers to add panels and objects and to drag.
#pragma once
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/dragdrop/AIManager.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectEvents.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"

namespace ddtest {

using askisi::Vec2;
using askisi::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// Reads a registered field by its name (private state included), as scripts and dumps see it.
template <class T>
T FieldOf(const askisi::Component& c, const std::string& name) {
  const askisi::TypeDesc* type = askisi::TypeRegistry::Get().Of(c);
  if (!type) throw std::logic_error("unregistered component");
  const askisi::FieldDesc* f = type->FindField(name);
  if (!f) throw std::logic_error("no field " + name);
  T value{};
  askisi::FieldTraits<T>::FromJson(value, f->get(c, askisi::DefaultValueContext()),
                                   askisi::DefaultValueContext());
  return value;
}

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 0.001f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
      std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

class DragDropScene {
 public:
  explicit DragDropScene(bool saveStates = false) {
    RegisterAllTypes();
    canvas = engine.CreateUiObject("Canvas");
    canvas->AddComponent<askisi::Canvas>();
    dragCanvas = engine.CreateUiObject("DragCanvas");
    dragCanvas->AddComponent<askisi::Canvas>()->sortOrder = 1;
    ddmObject = engine.CreateObject("DDM");
    ddm = ddmObject->AddComponent<DragDropManager>();
    ai = ddmObject->AddComponent<AIManager>();
    ddm->FirstCanvas = canvas->GetComponent<askisi::Canvas>();
    ddm->SecondCanvas = dragCanvas->GetComponent<askisi::Canvas>();
    ddm->SaveStates = saveStates;
  }

  // A panel centred at (x, y) in screen pixels.
  PanelSettings* Panel(const std::string& id, float x, float y,
                       ObjectReplace replace = ObjectReplace::Allowed, Vec2 size = {200, 200}) {
    askisi::SceneObject* o = engine.CreateUiObject("Panel" + id, canvas);
    o->GetUiRect()->sizeDelta = size;
    o->GetPlacement().SetWorldPosition({x, y, 0});
    PanelSettings* p = o->AddComponent<PanelSettings>();
    p->Id = id;
    p->ObjectReplacement = replace;
    ddm->AllPanels.emplace_back(p);
    return p;
  }

  // A 40 x 40 object centred at (x, y), named after its Id, with its pointer receiver.
  ObjectSettings* Object(const std::string& id, float x, float y, askisi::SceneObject* parent = nullptr) {
    askisi::SceneObject* o = engine.CreateUiObject(id.empty() ? "Unnamed" : id, parent ? parent : canvas);
    o->GetUiRect()->sizeDelta = {40, 40};
    o->GetPlacement().SetWorldPosition({x, y, 0});
    ObjectSettings* s = o->AddComponent<ObjectSettings>();
    o->AddComponent<ObjectEvents>();
    s->Id = id;
    ddm->AllObjects.emplace_back(s);
    return s;
  }

  void Start() { engine.RunPendingStarts(); }
  void Frame(float dt = kFrame) { engine.Step(dt); }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i)
      engine.Step(dt);
  }

  static Vec3 Pos(const askisi::Component* c) { return c->GetPlacement().WorldPosition(); }
  static Vec3 Scale(const askisi::Component* c) { return c->GetPlacement().localScale; }
  PanelSettings* PanelById(const std::string& id) const {
    for (auto& p : ddm->AllPanels)
      if (p->Id == id) return p.get();
    return nullptr;
  }
  ObjectSettings* ObjectById(const std::string& id) const {
    for (auto& o : ddm->AllObjects)
      if (o->Id == id) return o.get();
    return nullptr;
  }
  std::string Entry(const std::string& panelId) const { return DragDropManager::GetPanelObject(panelId); }
  bool Held(const ObjectSettings* o) const { return FieldOf<bool>(*o, "PDown"); }
  bool UnderDragCanvas(const ObjectSettings* o) const { return o->Owner().Parent() == dragCanvas; }

  // A mouse press on the object where it lies (plus an offset), as its pointer receiver gets it.
  void Press(ObjectSettings* o, Vec2 offset = {0, 0}) {
    Vec3 p = Pos(o);
    engine.input.SetMousePosition({p.x + offset.x, p.y + offset.y});
    o->GetComponent<ObjectEvents>()->OnPointerDown(LeftMouse());
  }
  // Moves the mouse and runs one frame, so that a held object follows.
  void MoveTo(float x, float y) {
    engine.input.SetMousePosition({x, y});
    Frame();
  }
  void Release(ObjectSettings* o) { o->GetComponent<ObjectEvents>()->OnPointerUp(LeftMouse()); }
  // Press, follow the mouse to (x, y) for a frame, release.
  void Drag(ObjectSettings* o, float x, float y) {
    Press(o);
    MoveTo(x, y);
    Release(o);
  }
  void DragOnto(const std::string& objectId, const std::string& panelId) {
    Vec3 p = Pos(PanelById(panelId));
    Drag(ObjectById(objectId), p.x, p.y);
  }

  static askisi::PointerEventData LeftMouse() {
    askisi::PointerEventData d;
    d.pointerId = -1;
    d.button = askisi::PointerButton::Left;
    return d;
  }

  askisi::Engine engine;
  askisi::SceneObject* canvas = nullptr;
  askisi::SceneObject* dragCanvas = nullptr;
  askisi::SceneObject* ddmObject = nullptr;
  DragDropManager* ddm = nullptr;
  AIManager* ai = nullptr;
};

// Each test gets an in-memory preference store, which outlives the scenes built on it (so a second
// scene on the same store is a restart).
class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::Log::Clear();
  }
  void TearDown() override {
    scene.reset();
    askisi::PreferenceStore::SetCurrent(nullptr);
  }
  DragDropScene& MakeScene(bool saveStates = false) {
    scene.reset();
    scene = std::make_unique<DragDropScene>(saveStates);
    return *scene;
  }

  askisi::PreferenceStore store;
  std::unique_ptr<DragDropScene> scene;
};

}  // namespace ddtest
