// The registry's tables, operation calls by name, messages and delayed calls.
#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace askisi {

namespace {
thread_local int operationNesting = 0;
}

OperationCallScope::OperationCallScope(const Component& c, const std::string& call) {
  if (operationNesting >= kMaxOperationNesting)
    throw CallNestingError("the call " + call + " on " +
                           (c.OwnerPtr() ? c.Owner().Path() : std::string("?")) +
                           " was stopped: calls nested more than " + std::to_string(kMaxOperationNesting) +
                           " deep (an event, message or delayed call that calls itself)");
  ++operationNesting;
}

OperationCallScope::~OperationCallScope() {
  --operationNesting;
}

int OperationCallScope::Depth() {
  return operationNesting;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

TypeDesc& TypeRegistry::Insert(std::unique_ptr<TypeDesc> d) {
  for (auto& t : types_)
    if (t->name == d->name) {
      *t = std::move(*d);  // registering twice (tests) replaces the entry
      return *t;
    }
  types_.push_back(std::move(d));
  return *types_.back();
}

const TypeDesc* TypeRegistry::Find(std::string_view name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  const TypeDesc* found = nullptr;
  for (auto& t : types_)
    if (t->shortName == name) {
      if (found) return nullptr;  // ambiguous
      found = t.get();
    }
  return found;
}

const TypeDesc* TypeRegistry::Of(const std::type_index& ti) const {
  for (auto& t : types_)
    if (t->type == ti) return t.get();
  return nullptr;
}

Component* TypeRegistry::FindOn(const SceneObject& o, const TypeDesc& type) {
  for (auto& c : o.Components())
    if (type.isInstance(*c)) return c.get();
  return nullptr;
}

const FieldDesc* TypeDesc::FindField(std::string_view n) const {
  for (const TypeDesc* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationDesc* TypeDesc::FindOperation(std::string_view n) const {
  for (const TypeDesc* t = this; t; t = t->base)
    for (auto& op : t->operations)
      if (op.name == n) return &op;
  return nullptr;
}

const StaticOperationDesc* TypeDesc::FindStatic(std::string_view n) const {
  for (const TypeDesc* t = this; t; t = t->base)
    for (auto& op : t->statics)
      if (op.name == n) return &op;
  return nullptr;
}

bool TypeDesc::IsA(const TypeDesc* other) const {
  for (const TypeDesc* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

void TypeDesc::ForEachField(const std::function<void(const FieldDesc&)>& f) const {
  if (base) base->ForEachField(f);
  for (auto& x : fields)
    f(x);
}

const TypeDesc* Component::Type() const {
  return TypeRegistry::Get().Of(*this);
}

bool CallOperation(Component& c, const std::string& operation, const Json& arg) {
  const TypeDesc* t = c.Type();
  const OperationDesc* op = t ? t->FindOperation(operation) : nullptr;
  if (!op) return false;
  op->invoke(c, op->arg ? arg : Json(nullptr), DefaultValueContext());
  return true;
}

void SendMessage(SceneObject& target, const std::string& operation, const Json& arg) {
  bool answered = false;
  Ref<SceneObject> alive(&target);
  // The list may change while operations run (one may add or remove components).
  std::vector<Ref<Component>> comps;
  for (auto& c : target.Components())
    comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !alive) continue;
    if (CallOperation(*c, operation, arg)) answered = true;
  }
  if (!answered)
    Log::Error("The message " + operation + " sent to " +
               (alive ? target.Path() : std::string("a destroyed object")) + " has no receiver.");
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

}  // namespace askisi
