// Picture and word: the first card shows the picture, its partner the picture's own name.
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/LevelBuilder.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

namespace {

// Builds picture and word pairs from a plain list of pictures: the picture goes on the first card
// and its asset name, as the word, on the partner. Both cards carry the same pair name, and
// BuildLevel runs the two fills in turn.
void Build(ZRBGameController& c) {
  const auto& pairs = c.pairs;
  BuildLevel(c, {.listLength = pairs.size(),
                 .first =
                     [&pairs](askisi::SceneObject& b, int32_t k) {
                       if (auto* own = b.GetComponent<askisi::Image>()) own->enabled = true;
                       // The template has both a word and a picture part, so the word must be
                       // switched off here.
                       if (auto* word = Card::Part<askisi::TextLabel>(b, "Text")) word->enabled = false;
                       if (auto* image = Card::Part<askisi::Image>(b, "Image")) image->picture = pairs[k];
                       Card::SetText2(b, "Text1");
                       b.name = Card::PairName(k);
                     },
                 .second =
                     [&pairs](askisi::SceneObject& b, int32_t k) {
                       // Renaming a picture asset changes the word the learner sees.
                       Card::ShowWord(b, Card::PictureName(pairs[k]));
                       Card::SetText2(b, "Text2");
                       b.name = Card::PairName(k);
                     },
                 .skipUnusable = {}});
}

std::string Title(const ZRBGameController& c, size_t pair) {
  return Card::PictureName(c.pairs[pair]);
}

std::string Answer(const ZRBGameController& c, size_t pair) {
  // Same as the title, since the word to find is the picture's own name.
  return Card::PictureName(c.pairs[pair]);
}

}  // namespace

PairSteps ImageTextSteps() {
  return {.build = Build, .title = Title, .answer = Answer, .usable = nullptr};
}

}  // namespace Zorbel
