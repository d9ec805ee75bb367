// PointerEvents registration and the PointerButton enum's names.
#include "engine/ui/PointerEvents.h"

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

// Pairs each PointerButton name with its enum value in a table built on the first call, and
// exposes the three event lists of PointerEvents by name.
const EnumNames& DescribeEnum(PointerButton) {
  static const EnumNames n{"PointerButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}}};
  return n;
}

void PointerEvents::Describe(TypeDescriber<PointerEvents>& d) {
  d.Field("onPointerDown", &PointerEvents::onPointerDown)
      .Field("onPointerUp", &PointerEvents::onPointerUp)
      .Field("onPointerClick", &PointerEvents::onPointerClick);
}

}  // namespace askisi
