// "The main camera", "the current event system": the first component of a class, in scene order,
// that is active and enabled, in the scene in play and accepted by the caller. Nearly always one
// is the answer, and the class's instance list says so without a walk of the scene; with several,
// the walk in scene order picks the first.
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/InstanceList.h"

namespace askisi {

// T is a component that keeps an InstanceList<T>; `accept(const T&)` adds the caller's own test.
template <class T, class Accept>
T* FirstActiveInSceneOrder(Accept&& accept) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  T* found = nullptr;
  int candidates = 0;
  InstanceList<T>::ForEach([&](T* c) {
    if (accept(*c) && c->IsActiveAndEnabled() && e->InPlay(*c)) {
      found = c;
      ++candidates;
    }
  });
  if (candidates <= 1) return found;
  for (T* c : e->FindComponents<T>())
    if (accept(*c) && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace askisi
