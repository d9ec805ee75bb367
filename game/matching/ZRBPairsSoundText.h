// ZRBPairsSoundText: a list of sound clips that a designer may keep on a scene; no part of the game
// reads it, and it changes nothing in the controller.
#pragma once
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBPairsSoundText : public askisi::Component {
 public:
  std::vector<askisi::SoundClipRef> pairs;

  static void Describe(askisi::TypeDescriber<ZRBPairsSoundText>& d);
};

}  // namespace Zorbel
