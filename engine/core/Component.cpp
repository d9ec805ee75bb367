// Component helpers that reach the engine: routines and delayed calls of this component.
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace askisi {

Placement& Component::GetPlacement() const {
  return owner_->GetPlacement();
}

bool Component::IsActiveAndEnabled() const {
  return owner_ && enabledState_ && !destroyed_ && owner_->ActiveInHierarchy();
}

bool Component::IsInvoking(const std::string& operation) const {
  Engine* e = Engine::CurrentOrNull();
  return e && e->Routines().HasDelayedCall(this, operation);
}

void Component::CancelInvoke(const std::string& operation) {
  if (Engine* e = Engine::CurrentOrNull()) e->Routines().CancelDelayedCalls(this, operation);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::CurrentOrNull()) e->Routines().StopOwnedBy(this, false);
}

}  // namespace askisi
