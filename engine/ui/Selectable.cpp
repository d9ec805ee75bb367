// Selectable: the registry of live selectables the event system navigates between.
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {
namespace {
// Every constructed selectable; All() filters the live ones from it.
std::vector<Selectable*>& Known() {
  static std::vector<Selectable*> known;
  return known;
}
void Forget(Selectable* s) {
  auto& k = Known();
  k.erase(std::remove(k.begin(), k.end(), s), k.end());
}
}  // namespace

Selectable::Selectable() {
  Known().push_back(this);
}
Selectable::Selectable(const Selectable& o) : Component(o), interactable(o.interactable) {
  Known().push_back(this);
}
Selectable::~Selectable() {
  Forget(this);
}

const std::vector<Selectable*>& Selectable::All() {
  static std::vector<Selectable*> live;
  live.clear();
  for (Selectable* s : Known())
    if (s->Created() && s->OwnerPtr() && !s->Owner().MarkedForDestruction()) live.push_back(s);
  std::sort(live.begin(), live.end(),
            [](const Selectable* a, const Selectable* b) { return a->CreationOrder() < b->CreationOrder(); });
  return live;
}

// Membership follows construction and destruction, so these steps have nothing left to do; they
// stay so that subclasses calling the base steps keep working.
void Selectable::OnCreate() {}
void Selectable::OnDestroy() {}

void Selectable::Describe(TypeDescriber<Selectable>& d) {
  d.Field("interactable", &Selectable::interactable);
}

}  // namespace askisi
