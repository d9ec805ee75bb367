// ObjectEvents: turns a pointer press and release on a draggable object into PointerDown("User", "")
// and PointerUp("User"), for the left mouse button (PC) or the first finger (Mobile) only; with
// a TapDragDrop in the scene, a tap takes the piece up instead of letting it go.
#pragma once
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/ui/PointerEvents.h"

class ObjectSettings;
class DragDropManager;
class TapDragDrop;

class ObjectEvents : public askisi::PointerEvents {
 public:
  void OnCreate() override;
  // Replace the receiver's own press and release handling: designer-wired actions for these two
  // event types do not run.
  void OnPointerDown(const askisi::PointerEventData& eventData) override;
  void OnPointerUp(const askisi::PointerEventData& eventData) override;

  static void Describe(askisi::TypeDescriber<ObjectEvents>& d);

 private:
  bool Counts(const askisi::PointerEventData& eventData) const;
  // The tap carrying of the piece's keyboard dragging, when the scene has it.
  TapDragDrop* Taps() const;

  askisi::Ref<ObjectSettings> OS;
  askisi::Ref<DragDropManager> DDM;
};
