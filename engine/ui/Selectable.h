// Selectable: a widget the event system can select and navigate to with keys or a controller.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class Selectable : public Component {
 public:
  bool interactable = true;

  // The selectables that are live now (created and not destroyed), in creation order. The list
  // changes when selectables come and go; take a copy before running code that may create or
  // destroy some.
  static const std::vector<Selectable*>& All();
  // Whether the event system may select it: interactable, active and enabled.
  bool IsSelectable() const { return interactable && IsActiveAndEnabled(); }
  // "Submit" while selected.
  virtual void OnSubmit() {}

  void OnCreate() override;
  void OnDestroy() override;
  ~Selectable() override;
  static void Describe(TypeDescriber<Selectable>& d);

 protected:
  // Every selectable is known from construction to destruction, so that All() never depends on
  // a subclass remembering to call the base's lifecycle steps.
  Selectable();
  Selectable(const Selectable& o);
};

}  // namespace askisi
