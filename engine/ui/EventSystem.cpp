// EventSystem: which event system is current, and its selection.
#include "engine/ui/EventSystem.h"

#include "engine/core/FirstActive.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

// The predicate accepts every candidate, so with several active event systems scene order alone
// decides.
EventSystem* EventSystem::Current() {
  return FirstActiveInSceneOrder<EventSystem>([](const EventSystem&) { return true; });
}

// Null clears the selection; neither the old nor the new object is told here.
void EventSystem::SetSelected(SceneObject* o) {
  selected = o;
}

void EventSystem::OnStart() {
  // An unset firstSelected leaves `selected` as the scene set it; otherwise firstSelected replaces
  // it.
  if (firstSelected) SetSelected(firstSelected.get());
}

void EventSystem::Describe(TypeDescriber<EventSystem>& d) {
  d.Field("selected", &EventSystem::selected)
      .Field("firstSelected", &EventSystem::firstSelected)
      .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
}

}  // namespace askisi
