// The registry's tables, the nesting limit of operation calls, calls by name and messages.
#include "engine/reflect/TypeRegistry.h"

#include "engine/core/Join.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace askisi {

namespace {
// One counter per thread, so calls running on another thread don't count towards this thread's
// limit.
thread_local int operationNesting = 0;
}

OperationCallScope::OperationCallScope(const Component& c, const std::string& call) {
  // Tested before counting: when a constructor throws, its destructor doesn't run, so a count
  // added first would never be taken back. With a limit of 32, the 32nd nested call still runs and
  // the 33rd throws.
  if (operationNesting >= kMaxOperationNesting)
    throw CallNestingError("the call " + call + " on " +
                           (c.OwnerPtr() ? c.Owner().Path() : std::string("?")) +
                           " was stopped: calls nested more than " + std::to_string(kMaxOperationNesting) +
                           " deep (an event, message or delayed call that calls itself)");
  ++operationNesting;
}

// Also runs when the operation throws, so the count is right again once the error has passed
// through.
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
  // Replacing the contents in place keeps the TypeDesc at its address, so `base` pointers of
  // derived types stay valid. Pointers to its old fields and operations do not.
  for (auto& t : types_)
    if (t->name == d->name) {
      *t = std::move(*d);  // registering twice (tests) replaces the entry
      return *t;
    }
  types_.push_back(std::move(d));
  return *types_.back();
}

TypeLookup TypeRegistry::Lookup(std::string_view name) const {
  TypeLookup found;
  found.name = std::string(name);
  // A full name wins outright, before short names are considered. With A.X and B.X registered, "X"
  // yields two candidates and no type; were a class registered as plain "X", it would be found
  // here.
  for (auto& t : types_)
    if (t->name == name) {
      found.type = t.get();
      return found;
    }
  for (auto& t : types_)
    if (t->shortName == name) found.candidates.push_back(t.get());
  if (found.candidates.size() == 1) found.type = found.candidates.front();
  return found;
}

std::string TypeLookup::Problem() const {
  if (type) return "";
  if (Ambiguous())
    return "the component type '" + name + "' is ambiguous (" +
           Join(candidates, ", ", [](const TypeDesc* t) { return t->name; }) + "): write the full name";
  return "unknown component type '" + name + "'";
}

// Matches the exact class only: an unregistered subclass of a registered type gives nullptr.
// FindOn, by contrast, accepts subclasses too.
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

// The search goes from this type towards its bases, so a field here hides a base's field of the
// same name.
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

// Hidden fields are visited as well: for UiRect, `f` sees Placement's "position" first and then
// UiRect's own.
void TypeDesc::ForEachField(const std::function<void(const FieldDesc&)>& f) const {
  if (base) base->ForEachField(f);
  for (auto& x : fields)
    f(x);
}

bool CallOperation(Component& c, const std::string& operation, const Json& arg) {
  const TypeDesc* t = c.Type();
  const OperationDesc* op = t ? t->FindOperation(operation) : nullptr;
  if (!op) return false;
  // An argument given to an operation that takes none is dropped. False means only that there is
  // no such operation; errors from the call itself are thrown.
  op->invoke(c, op->arg ? arg : Json(nullptr), DefaultValueContext());
  return true;
}

void SendMessage(SceneObject& target, const std::string& operation, const Json& arg) {
  bool answered = false;
  // An operation may destroy the target, so `target` may be used only while this reference still
  // holds.
  Ref<SceneObject> alive(&target);
  // The list may change while operations run (one may add or remove components).
  std::vector<Ref<Component>> comps;
  for (auto& c : target.Components())
    comps.emplace_back(c.get());
  // Walks the copy made above: components added meanwhile don't get the message, and those
  // destroyed are skipped.
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !alive) continue;
    if (CallOperation(*c, operation, arg)) answered = true;
  }
  if (!answered)
    Log::Error("The message " + operation + " sent to " +
               (alive ? target.Path() : std::string("a destroyed object")) + " has no receiver.");
}

}  // namespace askisi
