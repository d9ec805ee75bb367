// Word and word: each card shows one of the pair's texts.
#include "game/matching/LevelBuilder.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

namespace {

void Build(ZRBGameController& c) {
  const auto& list = c.pairsTextText;
  // `list` is held by reference to the controller's own list, so that list must not be resized
  // while the level is being built. Both cards of pair k get the same name and the same second
  // text, firstText; only the shown word differs.
  const auto fill = [&list](askisi::SceneObject& b, int32_t k, const std::string& shown) {
    Card::ShowWord(b, shown);
    Card::SetText2(b, list[k].firstText);
    b.name = Card::PairName(k);
  };
  BuildLevel(c,
             {.listLength = list.size(),
              .first = [&list, fill](askisi::SceneObject& b, int32_t k) { fill(b, k, list[k].firstText); },
              .second = [&list, fill](askisi::SceneObject& b, int32_t k) { fill(b, k, list[k].secondText); },
              .skipUnusable = {}});
}

std::string Title(const ZRBGameController& c, size_t pair) {
  // Neither this nor Answer checks `pair`; callers keep it below the list's length, as Partner
  // does in MatchingEvents.cpp.
  return Card::Both(c.pairsTextText[pair].firstText, c.pairsTextText[pair].secondText);
}

std::string Answer(const ZRBGameController& c, size_t pair) {
  return c.pairsTextText[pair].secondText;
}

}  // namespace

PairSteps TextTextSteps() {
  // With no `usable` step, UsablePairs counts each pair in the list.
  return {.build = Build, .title = Title, .answer = Answer, .usable = nullptr};
}

}  // namespace Zorbel
