// ZRBPairsImageText: the holder's list replaces the controller's, even when it is empty.
#include "game/matching/ZRBPairsImageText.h"

namespace Zorbel {

void ZRBPairsImageText::OnCreate() {
  if (auto* controller = GetComponent<ZRBGameController>()) controller->pairs = pairs;
}

void ZRBPairsImageText::Describe(askisi::TypeDescriber<ZRBPairsImageText>& d) {
  d.Field("pairs", &ZRBPairsImageText::pairs);
}

}  // namespace Zorbel
