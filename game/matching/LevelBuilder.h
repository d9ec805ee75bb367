// The one procedure that builds a level of pair cards from the template, for every kind of pair
// content: what the kinds differ in is how a card is filled (LevelFill). Also the small steps a
// kind's fill is made of (a card's word, picture, second label and name).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"

namespace Zorbel {

class ZRBGameController;

// How the first and the second card of the pair at `pair` are filled (naming included), and for a
// kind with unusable items how those before a first card are passed over (it returns how many
// were, and has moved `currentPair` past them).
using FillCard = std::function<void(askisi::SceneObject& card, int32_t pair)>;
struct LevelFill {
  size_t listLength = 0;
  FillCard first;
  FillCard second;
  std::function<int32_t()> skipUnusable;
};

// Writes the level label, then places the next level's pairs from `currentPair` on: clones of the
// template in the two groups, named "Pair" + position, mixed within each group.
void BuildLevel(ZRBGameController& c, const LevelFill& fill);
// A clone of the template that picks itself when clicked; not yet in a group, inactive like the
// template.
askisi::SceneObject* CloneTemplate(ZRBGameController& c);
// Puts a clone into a group at the template's scale and position (a group that is not set leaves
// it where cloning put it).
void PlaceInGroup(ZRBGameController& c, askisi::SceneObject& card, askisi::UiRect* group);

// The parts of a pair card, looked up among its direct children by exact name.
namespace Card {
// The component of a direct child of the card, by the child's exact name, or nullptr.
template <class C>
C* Part(const askisi::SceneObject& card, const std::string& child) {
  for (askisi::SceneObject* o : card.Children())
    if (o->name == child) return o->GetComponent<C>();
  return nullptr;
}
// "Pair" + position: the two cards of a pair carry the same name.
std::string PairName(int32_t pair);
// The name of every wrong choice: it never matches.
inline constexpr const char* kWrongAnswerName = "XWrongAnswerX";
// The card shows a word: its picture off, its "Text" on with `word`.
void ShowWord(const askisi::SceneObject& card, const std::string& word);
// The card shows a picture (drawn or kept undrawn): its "Text" off.
void ShowPicture(const askisi::SceneObject& card, bool drawn, const askisi::PictureRef& picture);
void SetText2(const askisi::SceneObject& card, const std::string& text);
void SoundIconOff(const askisi::SceneObject& card);
// The title of a pair of two parts ("a – b"; one part alone when the other is empty).
std::string Both(const std::string& a, const std::string& b);
std::string PictureName(const askisi::PictureRef& picture);
}  // namespace Card

}  // namespace Zorbel
