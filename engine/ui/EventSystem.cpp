// EventSystem: which event system is current, and its selection.
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

EventSystem* EventSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  // Usually there is one, found in the list of event systems without a walk of the scene; with
  // several, the first in scene order wins, as the walk finds it.
  EventSystem* found = nullptr;
  int candidates = 0;
  ForEach([&](EventSystem* es) {
    if (es->IsActiveAndEnabled() && e->InPlay(*es)) {
      found = es;
      ++candidates;
    }
  });
  if (candidates <= 1) return found;
  for (EventSystem* es : e->FindComponents<EventSystem>())
    if (es->IsActiveAndEnabled()) return es;
  return nullptr;
}

void EventSystem::SetSelected(SceneObject* o) {
  selected = o;
}

void EventSystem::OnStart() {
  if (firstSelected) SetSelected(firstSelected.get());
}

void EventSystem::Describe(TypeDescriber<EventSystem>& d) {
  d.Field("selected", &EventSystem::selected)
      .Field("firstSelected", &EventSystem::firstSelected)
      .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
}

}  // namespace askisi
