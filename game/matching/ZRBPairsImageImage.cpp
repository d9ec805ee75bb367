// ZRBPairsImageImage: the holder's list replaces the controller's, even when it is empty.
#include "game/matching/ZRBPairsImageImage.h"

namespace Zorbel {

void ZRBPairsImageImage::OnCreate() {
  if (auto* controller = GetComponent<ZRBGameController>()) controller->pairsImageImage = pairsImageImage;
}

void ZRBPairsImageImage::Describe(askisi::TypeDescriber<ZRBPairsImageImage>& d) {
  d.Field("pairsImageImage", &ZRBPairsImageImage::pairsImageImage);
}

}  // namespace Zorbel
