// MatchingEvents: a card is described by what it shows (its word, else its picture's name, else
// its sound's), so a record reads as the learner saw the game; the right partner comes from the
// pair list, which the cards' own names ("Pair3") index.
#include "game/matching/MatchingEvents.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBPlaySound.h"
#include "game/records/LearningEvents.h"

namespace Zorbel {
namespace {

askisi::SceneObject* Child(const askisi::SceneObject& o, const std::string& name) {
  for (askisi::SceneObject* c : o.Children())
    if (c->name == name) return c;
  return nullptr;
}

std::string Shown(const askisi::Placement& card) {
  const askisi::SceneObject& o = card.Owner();
  if (askisi::SceneObject* t = Child(o, "Text"))
    if (auto* label = t->GetComponent<askisi::TextLabel>(); label && label->enabled && !label->text.empty())
      return label->text;
  if (askisi::SceneObject* i = Child(o, "Image"))
    if (auto* image = i->GetComponent<askisi::Image>(); image && image->enabled && image->picture)
      return image->picture->name;
  if (auto* sound = o.GetComponent<ZRBPlaySound>(); sound && sound->sound) return sound->sound->name;
  return o.name;
}

std::optional<int32_t> PairIndex(const askisi::Placement* card) {
  if (!card) return std::nullopt;
  const std::string& name = card->Owner().name;
  if (name.rfind("Pair", 0) != 0) return std::nullopt;
  return askisi::ParseInt(std::string_view(name).substr(4));
}

// The second card of pair k, as it is shown.
std::string Partner(const ZRBGameController& g, int32_t pair) {
  const PairKind* kind = FindPairKind(g.pairsType);
  if (!kind || pair < 0 || static_cast<size_t>(pair) >= kind->listLength(g)) return "";
  return kind->steps.answer(g, static_cast<size_t>(pair));
}

bool InGroup(const askisi::Placement& card, const askisi::Ref<askisi::UiRect>& group) {
  return group && card.Owner().Parent() == &group->Owner();
}

}  // namespace

int32_t MatchingMaxScore(const ZRBGameController& g) {
  const PairKind* kind = FindPairKind(g.pairsType);
  return kind ? UsablePairs(*kind, g) : 0;
}

void TellMatchingStarted(const ZRBGameController& game) {
  if (!game.recordResults) return;
  askisi::LearningEvents::Started(askisi::LearningEvents::InPlay(MatchingMaxScore(game)));
}

void TellPairJudged(const ZRBGameController& game, const askisi::Placement* first,
                    const askisi::Placement& picked, bool correct) {
  if (!game.recordResults) return;
  // The card of the first group is the question, whichever was picked first.
  const askisi::Placement* source = first;
  const askisi::Placement* target = &picked;
  if (first && InGroup(picked, game.firstGroup) && !InGroup(*first, game.firstGroup))
    std::swap(source, target);
  std::optional<int32_t> pair = PairIndex(source);
  if (!pair) pair = PairIndex(target);
  askisi::AnswerInfo a;
  if (askisi::Engine* engine = askisi::Engine::CurrentOrNull()) a.scene = engine->SceneName();
  a.interaction = pair ? "pair-" + askisi::FormatInt(*pair) : std::string("pair");
  const PairKind* kind = FindPairKind(game.pairsType);
  a.type = kind ? kind->answerType : "matching";
  a.prompt = source ? Shown(*source) : std::string();
  a.response = Shown(*target);
  a.correctResponse = pair ? Partner(game, *pair) : std::string();
  a.correct = correct;
  askisi::LearningEvents::Answered(std::move(a));
}

}  // namespace Zorbel
