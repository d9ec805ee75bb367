// ZRBPairsImageImage: keeps a list of picture-and-picture pairs apart from the game controller and puts it
// into the controller on the same object when created, before the controller starts.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

class ZRBPairsImageImage : public askisi::Component {
 public:
  std::vector<Types::PairImageImage> pairsImageImage;

  void OnCreate() override;
  static void Describe(askisi::TypeDescriber<ZRBPairsImageImage>& d);
};

}  // namespace Zorbel
