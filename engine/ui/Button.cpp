// Button and ClickButton: what a click runs.
#include "engine/ui/Button.h"

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

void Button::Click() {
  if (!interactable) return;
  onClick.Invoke();
}

void Button::Describe(TypeDescriber<Button>& d) {
  d.Base<Selectable>().Field("onClick", &Button::onClick).Operation("Click", &Button::Click);
}

// Replaces Button::Click without calling it, so the interactable check is repeated here. The
// callback runs before the event list; an empty one is skipped, as calling it would throw.
void ClickButton::Click() {
  if (!interactable) return;
  if (callback) callback();
  onClick.Invoke();
}

void ClickButton::Describe(TypeDescriber<ClickButton>& d) {
  d.Base<Button>();
}

}  // namespace askisi
