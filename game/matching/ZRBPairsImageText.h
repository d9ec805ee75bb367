// ZRBPairsImageText: keeps a list of picture-and-word pairs (each picture's name is its word) apart from the
// game controller and puts it into the controller on the same object when created, before the controller
// starts.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

class ZRBPairsImageText : public askisi::Component {
 public:
  std::vector<askisi::PictureRef> pairs;

  void OnCreate() override;
  static void Describe(askisi::TypeDescriber<ZRBPairsImageText>& d);
};

}  // namespace Zorbel
