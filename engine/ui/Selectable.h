// Selectable: a widget the event system can select and navigate to with keys or a controller.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class Selectable : public Component {
 public:
  bool interactable = true;

  // The selectables that are live now (created and not destroyed), in creation order.
  static const std::vector<Selectable*>& All();
  // Whether the event system may select it: interactable, active and enabled.
  bool IsSelectable() const { return interactable && IsActiveAndEnabled(); }
  // "Submit" while selected.
  virtual void OnSubmit() {}

  void OnCreate() override;
  void OnDestroy() override;
  static void Describe(TypeDescriber<Selectable>& d);

 protected:
  Selectable() = default;
  Selectable(const Selectable& o) : Component(o), interactable(o.interactable) {}
};

}  // namespace askisi
