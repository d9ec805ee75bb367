// EventSystem: which event system is current, and its selection.
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

EventSystem* EventSystem::Current() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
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
