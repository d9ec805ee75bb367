// Graphic: what UI widgets that draw share: a colour, a shown flag and whether the pointer can hit them.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool enabled = true;
  // Whether this graphic takes pointer hits (and so blocks what lies below it).
  bool raycastTarget = true;
  // Whether an animation's colour flash on an object above reaches this graphic; a picture that
  // must keep its own colours (a fruit on a card) stays out of the card's flash.
  bool animationTint = true;
  // Set by a selectable that shows its state on this graphic (white: as authored); drawn as a
  // multiplier of `color`. Not a designer setting: the selectable's colours are.
  Color stateTint{1, 1, 1, 1};

  static void Describe(TypeDescriber<Graphic>& d);

 protected:
  Graphic() = default;
};

}  // namespace askisi
