// Pointer events of a draggable object, filtered by platform (button or finger) and by a running
// smooth move.
#include "game/dragdrop/ObjectEvents.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"

// Turns pointer presses and releases into "User" calls on the object's ObjectSettings. OnCreate
// looks up both references once, and each handler asks Counts before it passes the event on.
// Counts refuses when either reference is missing, which is why the handlers use OS without a
// check of their own.
void ObjectEvents::OnCreate() {
  OS = GetComponent<ObjectSettings>();
  if (askisi::SceneObject* ddm = askisi::Engine::Current().Find("DDM"))
    DDM = ddm->GetComponent<DragDropManager>();
}

bool ObjectEvents::Counts(const askisi::PointerEventData& eventData) const {
  if (!OS || !DDM) return false;
  // An object in a smooth move can be neither grabbed nor let go, whichever button or finger is
  // used.
  if (OS->OnReturning) return false;
  if (DDM->TargetPlatform == Platforms::Mobile) return eventData.pointerId == 0;
  return eventData.button == askisi::PointerButton::Left;
}

void ObjectEvents::OnPointerDown(const askisi::PointerEventData& eventData) {
  if (Counts(eventData)) OS->PointerDown("User", "");
}

void ObjectEvents::OnPointerUp(const askisi::PointerEventData& eventData) {
  if (Counts(eventData)) OS->PointerUp("User");
}

void ObjectEvents::Describe(askisi::TypeDescriber<ObjectEvents>& d) {
  d.Base<askisi::PointerEvents>().Field("OS", &ObjectEvents::OS).Field("DDM", &ObjectEvents::DDM);
}
