// PointerEvents: told of pointer presses and releases on its UI element. The release goes to the
// element that took the press, wherever the pointer is by then. Components extend it and
// override the handlers; by default each runs its designer-wired event list.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };
const EnumNames& DescribeEnum(PointerButton);

struct PointerEventData {
  // Touches: the finger id (0 for the first finger). Mouse: -1 left, -2 right, -3 middle.
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vec2 position;       // screen pixels
  Vec2 pressPosition;  // where the press began, screen pixels
  Vec2 delta;          // movement since the previous frame (OnPointerDrag), screen pixels
};

class PointerEvents : public Component {
 public:
  EventList onPointerDown;
  EventList onPointerUp;
  EventList onPointerClick;

  virtual void OnPointerDown(const PointerEventData&) { onPointerDown.Invoke(); }
  virtual void OnPointerUp(const PointerEventData&) { onPointerUp.Invoke(); }
  virtual void OnPointerClick(const PointerEventData&) { onPointerClick.Invoke(); }
  // Each frame in which a pointer that pressed this element moves, until its release.
  virtual void OnPointerDrag(const PointerEventData&) {}

  static void Describe(TypeDescriber<PointerEvents>& d);
};

}  // namespace askisi
