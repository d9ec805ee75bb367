// ZRBPairsImageSound: the holder's list replaces the controller's, even when it is empty.
#include "game/matching/ZRBPairsImageSound.h"

namespace Zorbel {

void ZRBPairsImageSound::OnCreate() {
  if (auto* controller = GetComponent<ZRBGameController>()) controller->pairsImageSound = pairsImageSound;
}

void ZRBPairsImageSound::Describe(askisi::TypeDescriber<ZRBPairsImageSound>& d) {
  d.Field("pairsImageSound", &ZRBPairsImageSound::pairsImageSound);
}

}  // namespace Zorbel
