// ZRBSelectButton: selects a menu's button whenever the menu is shown, so keys and controllers have
// something to act on, optionally keeps it selected, and can give the earlier selection back.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBSelectButton : public askisi::Component {
 public:
  askisi::Ref<askisi::SceneObject> selectedButton;
  askisi::Ref<askisi::SceneObject> previousButton;
  bool forceSelect = false;

  // Makes the selection found at the last enabling the current one again (none clears it).
  void RevertSelection();

  void OnEnable() override;
  void OnUpdate() override;
  static void Describe(askisi::TypeDescriber<ZRBSelectButton>& d);
};

}  // namespace Zorbel
