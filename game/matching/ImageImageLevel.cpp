// Picture and picture: each card shows one of the pair's pictures.
#include "game/matching/LevelBuilder.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

namespace {

// Fills both cards of a pair from one entry of pairsImageImage and gives them the same name, while
// BuildLevel decides how many are placed and where.
void Build(ZRBGameController& c) {
  const auto& list = c.pairsImageImage;
  const auto fill = [](askisi::SceneObject& b, int32_t k, const askisi::PictureRef& picture) {
    Card::ShowPicture(b, true, picture);
    b.name = Card::PairName(k);
    Card::SoundIconOff(b);
  };
  // The fills hold the list by reference, which is enough because BuildLevel runs them before it
  // returns.
  BuildLevel(c,
             {.listLength = list.size(),
              .first = [&list, fill](askisi::SceneObject& b, int32_t k) { fill(b, k, list[k].firstImage); },
              .second = [&list, fill](askisi::SceneObject& b, int32_t k) { fill(b, k, list[k].secondImage); },
              .skipUnusable = {}});
}

std::string Title(const ZRBGameController& c, size_t pair) {
  const auto& p = c.pairsImageImage[pair];
  // If one picture is missing or unnamed, the other's name stands alone, without the dash.
  return Card::Both(Card::PictureName(p.firstImage), Card::PictureName(p.secondImage));
}

std::string Answer(const ZRBGameController& c, size_t pair) {
  return Card::PictureName(c.pairsImageImage[pair].secondImage);
}

}  // namespace

PairSteps ImageImageSteps() {
  return {.build = Build, .title = Title, .answer = Answer, .usable = nullptr};
}

}  // namespace Zorbel
