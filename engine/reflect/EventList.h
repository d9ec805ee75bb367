// EventList: a designer-wired list of calls (target object + registered operation + optional
// constant argument) plus listeners added by code. Invoked without arguments.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Value.h"

namespace askisi {

class SceneObject;
struct TypeDesc;
struct OperationDesc;

struct PersistentCall {
  Ref<SceneObject> target;
  std::string call;                // "Type.Operation", or "SceneObject.SetActive"
  Json arg;                        // null when the operation takes no argument
  const TypeDesc* type = nullptr;  // nullptr for SceneObject.SetActive
  const OperationDesc* operation = nullptr;
};

class EventList {
 public:
  EventList() = default;
  // A copy takes the designer's calls only; listeners added by code stay with the original.
  EventList(const EventList& o) : calls(o.calls) {}
  EventList& operator=(const EventList& o) {
    calls = o.calls;
    return *this;
  }

  std::vector<PersistentCall> calls;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Removes the listeners added by code; the designer's calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  // Runs the designer's calls in order, then the listeners. A call whose target is gone is skipped.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace askisi
