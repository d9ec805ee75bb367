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

// The list is replaced only when its members changed, so that code iterating it may call All()
// again (focusing a field does) without the iteration breaking.
const std::vector<Selectable*>& Selectable::All() {
  static std::vector<Selectable*> live;
  std::vector<Selectable*> now;
  for (Selectable* s : Known())
    if (s->Created() && s->OwnerPtr() && !s->Owner().MarkedForDestruction()) now.push_back(s);
  std::sort(now.begin(), now.end(),
            [](const Selectable* a, const Selectable* b) { return a->CreationOrder() < b->CreationOrder(); });
  if (now != live) live = std::move(now);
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
