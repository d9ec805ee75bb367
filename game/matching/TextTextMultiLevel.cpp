// A prompt and its choices: the prompt and the right choice are a pair like the one-to-one kinds';
// the wrong choices join the second group with the right one, under a name that never matches.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "game/matching/LevelBuilder.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {
namespace {

// An item can be built when its right answer is one of its choices.
bool Usable(const ZRBGameController& c, size_t pair) {
  // `pair` must be below the list's length. The sign is tested before the cast, since a negative
  // index would become a huge unsigned one. With three choices, 0 to 2 pass and 3 fails; an item
  // without choices can never pass.
  const Types::PairTextTextMulti& item = c.pairsTextTextMulti[pair];
  return item.correctAnswer >= 0 && static_cast<size_t>(item.correctAnswer) < item.multiText.size();
}

// Passes over unusable items from `currentPair` on, logging each once.
int32_t SkipUnusableItems(ZRBGameController& c) {
  int32_t skipped = 0;
  const auto& list = c.pairsTextTextMulti;
  const int32_t length = static_cast<int32_t>(list.size());
  // Stops at the first usable item or at the end of the list. If items 2 and 3 are unusable and 4
  // is fine, a start at 2 leaves `currentPair` at 4 and returns 2.
  while (c.currentPair < length) {
    if (Usable(c, static_cast<size_t>(c.currentPair))) break;
    const Types::PairTextTextMulti& item = list[c.currentPair];
    askisi::Log::Error("Scene '" + askisi::Engine::Current().SceneName() + "': multiple-choice item " +
                       askisi::FormatInt(c.currentPair) + " (\"" + item.firstText +
                       "\") has no choice at its correctAnswer " + askisi::FormatInt(item.correctAnswer) +
                       " and is skipped.");
    // Moving the controller's own position is what keeps an item from being logged again on the
    // next call, and what ends the loop.
    c.currentPair = c.currentPair + 1;
    skipped = skipped + 1;
  }
  return skipped;
}

void Build(ZRBGameController& c) {
  const auto& list = c.pairsTextTextMulti;
  // The prompt is the second text of the question, the right choice and the wrong ones alike, so
  // any of these cards can be traced to its question.
  const auto fill = [](askisi::SceneObject& b, int32_t k, const std::string& prompt,
                       const std::string& shown) {
    Card::ShowWord(b, shown);
    Card::SetText2(b, prompt);
    b.name = Card::PairName(k);
  };
  BuildLevel(c, {.listLength = list.size(),
                 .first = [&list, fill](askisi::SceneObject& b,
                                        int32_t k) { fill(b, k, list[k].firstText, list[k].firstText); },
                 .second =
                     [&c, &list, fill](askisi::SceneObject& b, int32_t k) {
                       const Types::PairTextTextMulti& item = list[k];
                       // The index is not checked here, so k has to be an item that Usable
                       // accepts; the skipUnusable step below moves `currentPair` past the others.
                       fill(b, k, item.firstText, item.multiText[item.correctAnswer]);
                       // `b` already shows the right choice, so one more card is cloned for each
                       // of the others: an item with four choices gives `b` and three clones.
                       for (size_t j = 0; j < item.multiText.size(); ++j) {
                         if (static_cast<int32_t>(j) == item.correctAnswer) continue;
                         askisi::SceneObject* wrong = CloneTemplate(c);
                         PlaceInGroup(c, *wrong, c.secondGroup.get());
                         fill(*wrong, k, item.firstText, item.multiText[j]);
                         // This must come after fill, which has just given the card the pair's
                         // name; left like that, a wrong choice would carry the same name as its
                         // prompt and count as its partner.
                         wrong->name = Card::kWrongAnswerName;
                         wrong->SetActive(true);
                         // Wrong cards are recorded in a list of their own on the controller,
                         // since they belong to no pair.
                         c.pairsWrongList.emplace_back(&wrong->GetPlacement());
                       }
                     },
                 .skipUnusable = [&c] { return SkipUnusableItems(c); }});
}

std::string Title(const ZRBGameController& c, size_t pair) {
  return c.pairsTextTextMulti[pair].firstText;
}

std::string Answer(const ZRBGameController& c, size_t pair) {
  // Callers may ask about any position in the list, including an item the game skips, so an
  // unusable one gives an empty answer instead of an index outside multiText.
  if (!Usable(c, pair)) return "";
  const Types::PairTextTextMulti& item = c.pairsTextTextMulti[pair];
  return item.multiText[static_cast<size_t>(item.correctAnswer)];
}

}  // namespace

PairSteps TextTextMultiSteps() {
  // Passing Usable here makes UsablePairs apply the same test as the skipping during play, so the
  // highest score leaves out the items that are never built.
  return {.build = Build, .title = Title, .answer = Answer, .usable = Usable};
}

}  // namespace Zorbel
