// Component: its owner, its registered type, and its routines and delayed calls (which reach the
// engine and, for calls by name, the registry).
#include "engine/core/Component.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

int kinds::Next() {
  // Atomic, so that ids stay unique should two threads ask for new classes at once.
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

Placement& Component::GetPlacement() const {
  return owner_->GetPlacement();
}

bool Component::IsActiveAndEnabled() const {
  return owner_ && enabledState_ && !destroyed_ && owner_->ActiveInHierarchy();
}

const TypeDesc* Component::Type() const {
  return TypeRegistry::Get().Of(*this);
}

void Component::InvokeLater(const std::string& operation, float seconds) {
  const TypeDesc* t = Type();
  const OperationDesc* op = t ? t->FindOperation(operation) : nullptr;
  Engine* e = Engine::CurrentOrNull();
  if (!op || op->arg) {
    Log::Error("Cannot invoke " + operation + " later on " +
               (OwnerPtr() ? Owner().Path() : std::string("?")) +
               ": the component has no operation of that name without arguments.");
    return;
  }
  if (!e) return;
  RoutineScheduler::DelayedCall call;
  call.target = this;
  call.life = LifeToken();
  call.operation = operation;
  call.dueTime = e->clock.time + (seconds > 0 ? seconds : 0);
  call.run = [this, op] { op->invoke(*this, nullptr, DefaultValueContext()); };
  e->Routines().AddDelayedCall(std::move(call));
}

bool Component::IsInvoking(const std::string& operation) const {
  Engine* e = Engine::CurrentOrNull();
  return e && e->Routines().HasDelayedCall(this, operation);
}

void Component::CancelInvoke(const std::string& operation) {
  if (Engine* e = Engine::CurrentOrNull()) e->Routines().CancelDelayedCalls(this, operation);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::CurrentOrNull()) e->Routines().StopRoutinesOf(this);
}

}  // namespace askisi
