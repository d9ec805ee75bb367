// ZRBButton: the flag a pair button carries to say it still takes part in the level; the game
// controller clears it on a matched pair.
#pragma once
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

class ZRBButton : public askisi::Component {
 public:
  bool isActive = false;

  static void Describe(askisi::TypeDescriber<ZRBButton>& d);
};
