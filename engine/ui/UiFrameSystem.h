// UiFrameSystem: the UI kit's part of each frame: layout, then pointer presses and clicks,
// keyboard and controller navigation, Submit, and typing into the focused text field.
#pragma once
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/PointerEvents.h"

namespace askisi {

class Selectable;
class ScrollView;
class PagedGroup;
class EventSystem;

class UiFrameSystem : public FrameSystem {
 public:
  // Seconds an arrow (or stick) is held before the selection moves again, then between moves.
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.1f;
  // Screen pixels a press inside a scroll view may move before it becomes a drag (and no click).
  static constexpr float kDragThreshold = 10.0f;

  void LayoutPhase(Engine& engine) override;
  void InputPhase(Engine& engine) override;
  // A held arrow or stick repeats by itself.
  double QuietFor(const Engine&) const override {
    return heldDirection_.x != 0 || heldDirection_.y != 0 ? 0 : Component::kQuiet;
  }

  // Off: every frame walks the whole tree and runs every layout step (the reference the kept,
  // incremental layout is compared with).
  bool incrementalLayout = true;
  const LayoutPass& Layout() const { return layout_; }

 private:
  struct Press {
    PointerButton button = PointerButton::Left;
    Vec2 pressPosition, lastPosition;
    Ref<SceneObject> receiver;  // the object whose PointerEvents took the press
    Ref<Selectable> target;     // what a click would click
    Ref<ScrollView> scroll;
    Ref<PagedGroup> pages;  // the paged group pressed on, which a sideways swipe turns
    bool dragging = false;
  };

  // How a press ends: released where it may click, or cancelled (a touch the system took back,
  // a finger that vanished), which never clicks.
  enum class PressEnd { Released, Cancelled };

  void Pointers(Engine& engine);
  void Down(Engine& engine, int id, PointerButton button, Vec2 pos);
  void Moved(Engine& engine, int id, Vec2 pos);
  void Up(Engine& engine, int id, Vec2 pos, PressEnd end);
  void Wheel(Engine& engine);
  void Navigate(Engine& engine, EventSystem& es);
  void MoveSelection(EventSystem& es, Vec2 dir);
  // Every shown selectable's state (disabled, pressed, highlighted, selected) and its fade.
  void Looks(Engine& engine);

  LayoutPass layout_;
  std::map<int, Press> presses_;  // by pointer id
  Vec2 heldDirection_;
  float heldFor_ = 0;
  float nextRepeat_ = 0;
  // The pointer last used was a finger: no hover look where the finger lifted.
  bool touchedLast_ = false;
};

}  // namespace askisi
