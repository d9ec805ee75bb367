// ZRBPairsTextTextMulti: the holder's list replaces the controller's, even when it is empty.
#include "game/matching/ZRBPairsTextTextMulti.h"

namespace Zorbel {

void ZRBPairsTextTextMulti::OnCreate() {
  if (auto* controller = GetComponent<ZRBGameController>())
    controller->pairsTextTextMulti = pairsTextTextMulti;
}

void ZRBPairsTextTextMulti::Describe(askisi::TypeDescriber<ZRBPairsTextTextMulti>& d) {
  d.Field("pairsTextTextMulti", &ZRBPairsTextTextMulti::pairsTextTextMulti);
}

}  // namespace Zorbel
