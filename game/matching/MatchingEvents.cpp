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
#include "game/matching/ZRBPlaySound.h"
#include "game/records/LearningEvents.h"

namespace Zorbel {
namespace {

std::string NameOf(const askisi::PictureRef& p) {
  return p ? p->name : std::string();
}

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
  const size_t k = static_cast<size_t>(pair);
  if (pair < 0) return "";
  if (g.pairsType == "ImageText" && k < g.pairs.size()) return NameOf(g.pairs[k]);
  if (g.pairsType == "TextText" && k < g.pairsTextText.size()) return g.pairsTextText[k].secondText;
  if (g.pairsType == "ImageSound" && k < g.pairsImageSound.size()) {
    const auto& s = g.pairsImageSound[k].sound;
    return s ? s->name : std::string();
  }
  if (g.pairsType == "ImageImage" && k < g.pairsImageImage.size())
    return NameOf(g.pairsImageImage[k].secondImage);
  if (g.pairsType == "TextTextMulti" && k < g.pairsTextTextMulti.size()) {
    const auto& item = g.pairsTextTextMulti[k];
    if (item.correctAnswer >= 0 && static_cast<size_t>(item.correctAnswer) < item.multiText.size())
      return item.multiText[static_cast<size_t>(item.correctAnswer)];
  }
  return "";
}

bool InGroup(const askisi::Placement& card, const askisi::Ref<askisi::UiRect>& group) {
  return group && card.Owner().Parent() == &group->Owner();
}

}  // namespace

int32_t MatchingMaxScore(const ZRBGameController& g) {
  if (g.pairsType == "ImageText") return static_cast<int32_t>(g.pairs.size());
  if (g.pairsType == "TextText") return static_cast<int32_t>(g.pairsTextText.size());
  if (g.pairsType == "ImageSound") return static_cast<int32_t>(g.pairsImageSound.size());
  if (g.pairsType == "ImageImage") return static_cast<int32_t>(g.pairsImageImage.size());
  int32_t usable = 0;
  if (g.pairsType == "TextTextMulti")
    for (const auto& item : g.pairsTextTextMulti)
      if (item.correctAnswer >= 0 && static_cast<size_t>(item.correctAnswer) < item.multiText.size())
        ++usable;
  return usable;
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
  a.type = game.pairsType == "TextTextMulti" ? "choice" : "matching";
  a.prompt = source ? Shown(*source) : std::string();
  a.response = Shown(*target);
  a.correctResponse = pair ? Partner(game, *pair) : std::string();
  a.correct = correct;
  askisi::LearningEvents::Answered(std::move(a));
}

}  // namespace Zorbel
