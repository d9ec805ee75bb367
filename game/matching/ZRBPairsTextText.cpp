// ZRBPairsTextText: the holder's list replaces the controller's, even when it is empty.
#include "game/matching/ZRBPairsTextText.h"

namespace Zorbel {

void ZRBPairsTextText::OnCreate() {
  if (auto* controller = GetComponent<ZRBGameController>()) controller->pairsTextText = pairsTextText;
}

void ZRBPairsTextText::Describe(askisi::TypeDescriber<ZRBPairsTextText>& d) {
  d.Field("pairsTextText", &ZRBPairsTextText::pairsTextText);
}

}  // namespace Zorbel
