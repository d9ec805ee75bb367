// Selectable: a widget the event system can select and navigate to with keys or a controller, and
// its look in each state: its target graphic is tinted by the state's colour, fading between them.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class Graphic;

// Disabled: not interactable. Pressed: a mouse button or finger went down on it and is over it.
// Highlighted: the mouse is over it. Selected: the event system's selection. Normal: none of these.
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
const EnumNames& DescribeEnum(SelectionState);
// None draws the target graphic as it is; ColorTint multiplies it by the state's colour.
enum class SelectableTransition { None = 0, ColorTint = 1 };
const EnumNames& DescribeEnum(SelectableTransition);

class Selectable : public Component, public InstanceList<Selectable> {
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  // The graphic the state tints; empty: the object's own Image (or its first graphic).
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
  Color pressedColor{0.72f, 0.72f, 0.72f, 1};
  // The selection has its outline while keys or a pad move it, so no tint by default.
  Color selectedColor{1, 1, 1, 1};
  // Greyed and half see-through: plainly not for pressing any more.
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.45f};
  // Seconds (unscaled: a paused game's buttons still answer) from one state's colour to the next.
  float fadeDuration = 0.1f;
  SelectionState state = SelectionState::Normal;

  // The selectables that are live now (created and not destroyed), in creation order. The list
  // changes when selectables come and go; take a copy before running code that may create or
  // destroy some.
  static const std::vector<Selectable*>& All();
  // Whether the event system may select it: interactable, active and enabled.
  bool IsSelectable() const { return interactable && IsActiveAndEnabled(); }
  // "Submit" while selected.
  virtual void OnSubmit() {}
  // The graphic the state tints (targetGraphic, else the object's own), or nullptr.
  Graphic* TintedGraphic() const;
  // Moves to a state (the UI does this each frame, `frame` its count) and advances the fade by
  // `seconds`; after a frame without a call (just shown, or made) it takes the state's colour at once.
  void ShowState(SelectionState s, float seconds, int64_t frame);
  // The colour of a state under this selectable's settings.
  Color StateColor(SelectionState s) const;

  void OnCreate() override;
  void OnDestroy() override;
  ~Selectable() override;
  static void Describe(TypeDescriber<Selectable>& d);

 protected:
  // Every selectable is known from construction to destruction, so that All() never depends on
  // a subclass remembering to call the base's lifecycle steps.
  Selectable();
  Selectable(const Selectable& o);

 private:
  Color shown_{1, 1, 1, 1}, from_{1, 1, 1, 1};
  // The object's own graphic as last found, and the tree's version then: components come and go
  // only with a change of the tree's shape, so the search is made again only after one.
  mutable Ref<Graphic> ownGraphic_;
  mutable uint64_t ownGraphicTree_ = ~uint64_t{0};
  float fade_ = 1;  // 0..1 from `from_` to the state's colour
  int64_t lastFrame_ = -2;
};

}  // namespace askisi
