// Graphic: the fields every drawn widget shares.
#include "engine/ui/Graphic.h"

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

void Graphic::Describe(TypeDescriber<Graphic>& d) {
  d.Field("color", &Graphic::color)
      .Field("enabled", &Graphic::enabled)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("animationTint", &Graphic::animationTint)
      .Help("whether an animation's colour flash on an object above reaches this graphic");
}

}  // namespace askisi
