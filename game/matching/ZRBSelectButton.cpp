// ZRBSelectButton: the selection is recorded afresh at every enabling; hiding the menu restores
// nothing by itself.
#include "game/matching/ZRBSelectButton.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace Zorbel {

void ZRBSelectButton::Describe(askisi::TypeDescriber<ZRBSelectButton>& d) {
  d.Field("selectedButton", &ZRBSelectButton::selectedButton)
      .State("previousButton", &ZRBSelectButton::previousButton)
      .Field("forceSelect", &ZRBSelectButton::forceSelect)
      .Operation("RevertSelection", &ZRBSelectButton::RevertSelection);
}

// With no event system this returns early, and previousButton keeps the value from an earlier
// enabling.
void ZRBSelectButton::OnEnable() {
  askisi::EventSystem* events = askisi::EventSystem::Current();
  if (!events) return;
  // Must be read before SetSelected below; afterwards it would hold this menu's own button and
  // RevertSelection would have nothing earlier to give back.
  previousButton = events->Selected();
  if (selectedButton) events->SetSelected(selectedButton.get());
}

// With forceSelect on, an empty selection is refilled at the next update, while a selection on
// some other object is left alone.
void ZRBSelectButton::OnUpdate() {
  if (!forceSelect) return;
  askisi::EventSystem* events = askisi::EventSystem::Current();
  if (events && !events->Selected()) events->SetSelected(selectedButton.get());
}

void ZRBSelectButton::RevertSelection() {
  if (askisi::EventSystem* events = askisi::EventSystem::Current()) events->SetSelected(previousButton.get());
}

}  // namespace Zorbel
