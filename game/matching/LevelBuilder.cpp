// The common level procedure. A first card and its partner are filled with the same pair position;
// `index` keeps that position as the loop goes (it steps back after a first card and forward after
// every card), and `currentPair` counts the pairs placed.
#include "game/matching/LevelBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/TextForms.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {
namespace {

using askisi::SceneObject;

void WriteLevelLabel(ZRBGameController& c) {
  if (c.levelText) c.levelText->text = c.levelNamePrefix + " " + askisi::FormatInt(c.currentLevel);
  if (c.levelText) askisi::Announce(c.levelText->text);
}

// The number of pairs a level holds: pairsCount, but never less than one.
int32_t LevelSize(const ZRBGameController& c) {
  return c.pairsCount < 1 ? 1 : c.pairsCount;
}

// Two draws per pass over [0, j): the first moves a card to the front of its group, the second to
// the back. The pass j = L draws nothing, so the last slot is never drawn.
void MixSiblings(ZRBGameController& c) {
  auto& cards = c.pairsArray;
  const int32_t length = static_cast<int32_t>(cards.size());
  for (int32_t j = length; j >= 1; --j) {
    if (j >= length) continue;
    int32_t r1 = askisi::Random::Range(0, j);
    if (cards[r1]) cards[r1]->SetAsFirstSibling();
    int32_t r2 = askisi::Random::Range(0, j);
    if (cards[r2]) cards[r2]->SetAsLastSibling();
  }
}

// Like MixSiblings, but every draw ranges over the whole list.
void MixWrongAnswers(ZRBGameController& c) {
  auto& wrong = c.pairsWrongList;
  const int32_t count = static_cast<int32_t>(wrong.size());
  for (int32_t j = count; j >= 1; --j) {
    if (j >= count) continue;
    int32_t r1 = askisi::Random::Range(0, count);
    if (wrong[r1]) wrong[r1]->SetAsFirstSibling();
    int32_t r2 = askisi::Random::Range(0, count);
    if (wrong[r2]) wrong[r2]->SetAsLastSibling();
  }
}

}  // namespace

SceneObject* CloneTemplate(ZRBGameController& c) {
  SceneObject* clone = askisi::Engine::Current().Instantiate(c.defaultButton->Owner(), nullptr);
  if (auto* button = clone->GetComponent<askisi::Button>()) {
    askisi::Ref<ZRBGameController> self(&c);
    askisi::Ref<askisi::Placement> placement(&clone->GetPlacement());
    button->onClick.AddListener([self, placement] {
      if (self) self->SelectObject(placement);
    });
  }
  return clone;
}

void PlaceInGroup(ZRBGameController& c, SceneObject& card, askisi::UiRect* group) {
  if (!group) return;
  card.SetParent(&group->Owner(), true);
  askisi::Placement& p = card.GetPlacement();
  p.localScale = c.defaultButton->localScale;
  p.SetWorldPosition(c.defaultButton->WorldPosition());
}

void BuildLevel(ZRBGameController& c, const LevelFill& fill) {
  WriteLevelLabel(c);
  if (!c.defaultButton || fill.listLength == 0) return;
  c.defaultButton->Owner().SetActive(false);

  int32_t start = c.currentPair;
  const int32_t count = LevelSize(c);
  const int32_t length = static_cast<int32_t>(fill.listLength);
  c.pairsArray.assign(static_cast<size_t>(2 * count), {});
  c.index = c.currentPair;
  size_t slot = 0;
  while (c.index < length) {
    if (c.firstOfPair && fill.skipUnusable) {
      // An unusable item is passed over before its prompt, so it takes no place in the level.
      start = start + fill.skipUnusable();
      c.index = c.currentPair;
      if (c.index >= length) break;
    }
    SceneObject* clone = CloneTemplate(c);
    if (c.firstOfPair) {
      PlaceInGroup(c, *clone, c.firstGroup.get());
      fill.first(*clone, c.index);
      c.index = c.index - 1;
      c.firstOfPair = false;
    } else {
      PlaceInGroup(c, *clone, c.secondGroup.get());
      fill.second(*clone, c.index);
      c.currentPair = c.currentPair + 1;
      c.pairsLeft = c.pairsLeft + 1;
      c.firstOfPair = true;
    }
    // The wrong choices placed so far are mixed after every card (none in one-to-one levels).
    MixWrongAnswers(c);
    clone->SetActive(true);
    if (c.eventSystem) c.eventSystem->SetSelected(clone);
    c.pairsArray[slot] = &clone->GetPlacement();
    if (c.currentPair >= start + count) break;
    c.index = c.index + 1;
    slot = slot + 1;
  }
  c.firstOfPair = true;
  // Unusable items right after the level's last one are passed over now, so that the level-up's
  // test for more levels sees only items that can be built.
  if (fill.skipUnusable) fill.skipUnusable();
  MixSiblings(c);
}

namespace Card {

std::string PairName(int32_t pair) {
  return "Pair" + askisi::FormatInt(pair);
}

void ShowWord(const SceneObject& card, const std::string& word) {
  if (auto* image = Part<askisi::Image>(card, "Image")) image->enabled = false;
  if (auto* label = Part<askisi::TextLabel>(card, "Text")) {
    label->enabled = true;
    label->text = word;
  }
}

void ShowPicture(const SceneObject& card, bool drawn, const askisi::PictureRef& picture) {
  if (auto* label = Part<askisi::TextLabel>(card, "Text")) label->enabled = false;
  if (auto* image = Part<askisi::Image>(card, "Image")) {
    image->enabled = drawn;
    image->picture = picture;
  }
}

void SetText2(const SceneObject& card, const std::string& text) {
  if (auto* label = Part<askisi::TextLabel>(card, "Text2")) label->text = text;
}

void SoundIconOff(const SceneObject& card) {
  if (auto* icon = Part<askisi::Image>(card, "SoundIcon")) icon->enabled = false;
}

std::string Both(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a + b;
  return a + " – " + b;
}

std::string PictureName(const askisi::PictureRef& picture) {
  return picture ? picture->name : std::string();
}

}  // namespace Card
}  // namespace Zorbel
