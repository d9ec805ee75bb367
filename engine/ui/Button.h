// Button: a selectable whose click (a press and release on it, or Submit while selected) runs its
// click event list: the designer's calls, then listeners added by code.
#pragma once
#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace askisi {

class Button : public Selectable {
 public:
  EventList onClick;

  // What a click does; only when interactable.
  virtual void Click();
  void OnSubmit() override { Click(); }

  static void Describe(TypeDescriber<Button>& d);
};

// A button holding one callback without arguments, set by code (scenes cannot set it).
class ClickButton : public Button {
 public:
  std::function<void()> callback;
  void Click() override;
  static void Describe(TypeDescriber<ClickButton>& d);
};

}  // namespace askisi
