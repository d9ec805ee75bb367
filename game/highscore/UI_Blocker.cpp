// UI_Blocker: registration, stretching and the two shared operations.
#include "game/highscore/UI_Blocker.h"

#include "engine/core/Log.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"

// Keeps one shared reference to the blocker created last; the static operations switch that
// blocker's whole object on and off, so callers need no reference of their own.
askisi::Ref<UI_Blocker> UI_Blocker::instance;

void UI_Blocker::OnCreate() {
  instance = this;
  if (askisi::UiRect* rect = Owner().GetUiRect()) {
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
  }
  // Must follow the assignment to instance: Hide_Static acts on that reference, so earlier it
  // would hide a previous blocker or only log an error.
  Hide_Static();
}

void UI_Blocker::Show_Static() {
  if (!instance) {
    askisi::Log::Error("UI_Blocker.Show_Static: there is no blocker in the scene.");
    return;
  }
  instance->Owner().SetActive(true);
  instance->Owner().SetAsLastSibling();
}

void UI_Blocker::Hide_Static() {
  if (!instance) {
    askisi::Log::Error("UI_Blocker.Hide_Static: there is no blocker in the scene.");
    return;
  }
  instance->Owner().SetActive(false);
}

void UI_Blocker::Describe(askisi::TypeDescriber<UI_Blocker>& d) {
  d.Static("Show_Static", &UI_Blocker::Show_Static).Static("Hide_Static", &UI_Blocker::Hide_Static);
}
