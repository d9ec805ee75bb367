// Picture and sound: pictures in the first group, which open only once a sound is picked, and
// sound cards in the second that say their pair's word when picked.
#include "engine/ui/Button.h"
#include "game/matching/LevelBuilder.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBPlaySound.h"

namespace Zorbel {

namespace {

void Build(ZRBGameController& c) {
  const auto& list = c.pairsImageSound;
  BuildLevel(c, {.listLength = list.size(),
                 .first =
                     [&list](askisi::SceneObject& b, int32_t k) {
                       Card::ShowPicture(b, true, list[k].image);
                       b.name = Card::PairName(k);
                       Card::SoundIconOff(b);
                       if (auto* button = b.GetComponent<askisi::Button>()) button->interactable = false;
                     },
                 .second =
                     [&list](askisi::SceneObject& b, int32_t k) {
                       // The sound card keeps its pair's picture, not drawn.
                       Card::ShowPicture(b, false, list[k].image);
                       b.name = Card::PairName(k);
                       if (auto* sound = b.GetComponent<ZRBPlaySound>()) sound->sound = list[k].sound;
                     },
                 .skipUnusable = {}});
}

std::string Title(const ZRBGameController& c, size_t pair) {
  return Card::PictureName(c.pairsImageSound[pair].image);
}

std::string Answer(const ZRBGameController& c, size_t pair) {
  const askisi::SoundClipRef& sound = c.pairsImageSound[pair].sound;
  return sound ? sound->name : std::string();
}

}  // namespace

PairSteps ImageSoundSteps() {
  return {.build = Build, .title = Title, .answer = Answer, .usable = nullptr};
}

}  // namespace Zorbel
