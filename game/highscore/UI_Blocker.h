// UI_Blocker: a full-screen layer shown behind a modal prompt so that nothing else on the screen
// can be used while it is open; reached through its shared operations.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"

class UI_Blocker : public askisi::Component {
 public:
  // The blocker the shared operations use: the one created last (empty once it is destroyed).
  static askisi::Ref<UI_Blocker> instance;

  // Registers the blocker, stretches it over its parent and hides it.
  void OnCreate() override;

  // Shows the blocker above its siblings. Without a blocker: an error is logged and nothing happens.
  static void Show_Static();
  // Hides the blocker. Without a blocker: an error is logged and nothing happens.
  static void Hide_Static();

  static void Describe(askisi::TypeDescriber<UI_Blocker>& d);
};
