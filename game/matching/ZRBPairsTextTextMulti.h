// ZRBPairsTextTextMulti: keeps a list of prompt-and-choices items apart from the game controller and puts it
// into the controller on the same object when created, before the controller starts.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

class ZRBPairsTextTextMulti : public askisi::Component {
 public:
  std::vector<Types::PairTextTextMulti> pairsTextTextMulti;

  void OnCreate() override;
  static void Describe(askisi::TypeDescriber<ZRBPairsTextTextMulti>& d);
};

}  // namespace Zorbel
