// SpeakText and SpeakWord: the source is looked up at every call, like ZRBPlaySound's, so a
// source shown or replaced later is the one that plays.
#include "game/matching/SpeakText.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "game/matching/VoiceClip.h"

namespace Zorbel {

bool PlayContentClip(const std::string& path, const std::string& tag) {
  // Either string being empty means there is nothing to play, and this is settled before the
  // engine is asked for anything.
  if (tag.empty() || path.empty()) return false;
  askisi::SceneObject* source = askisi::Engine::Current().FindWithTag(tag);
  if (!source) return false;
  auto* audio = source->GetComponent<askisi::AudioSource>();
  if (!audio) return false;
  askisi::SoundClipRef clip;
  // A load that throws is turned into false, so a word or instruction without a clip stays silent
  // instead of ending the game. Only exceptions derived from std::exception are caught.
  try {
    clip = askisi::DefaultValueContext().LoadSound(path);
  } catch (const std::exception&) {
    return false;
  }
  // A load can also come back without throwing and still give no clip, or one with no file behind
  // it; both count as not played, so true is returned only after PlayOneShot was called.
  if (!clip || clip->file.empty()) return false;
  audio->PlayOneShot(clip);
  return true;
}

std::string SpeakText::SpokenText() const {
  if (!text.empty()) return text;
  // Owner() stands in when `label` is unset, so `from` is never null here. The label's text is
  // read at each call, which makes the speech follow a text changed during play.
  const askisi::SceneObject* from = label ? label.get() : &Owner();
  if (auto* l = from->GetComponent<askisi::TextLabel>()) return l->text;
  return {};
}

void SpeakText::Speak() {
  // The clip path is derived from the text itself, so changing even a label's wording selects
  // another clip. The result of PlayContentClip is dropped: a missing clip is silence, not an
  // error.
  std::string spoken = SpokenText();
  if (!spoken.empty()) PlayContentClip(VoiceClipPath(spoken), soundSourceTag);
}

void SpeakText::OnStart() {
  if (speakOnStart) Speak();
}

// The store is read again only when it has changed; the button is touched only when this
// component turned it off, so a designer's own non-interactable button stays as it was.
void SpeakText::OnUpdate() {
  if (mutedBy.empty()) return;
  askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
  // `looked_` forces the first read; without it a store whose revision is still 0 would equal the
  // initial seenRevision_, and a volume already stored as 0 would go unnoticed.
  if (looked_ && store.Revision() == seenRevision_) return;
  looked_ = true;
  seenRevision_ = store.Revision();
  // An absent key counts as not muted, and zero or anything below it counts as muted.
  const bool muted = store.HasKey(mutedBy) && store.GetFloat(mutedBy, 1) <= 0;
  // Only a change of state passes. Since muted_ starts false, a stored 0.5 does nothing at first;
  // a later 0 turns the button off, and a return to 0.5 turns it on again.
  if (muted == muted_) return;
  muted_ = muted;
  if (auto* button = GetComponent<askisi::Selectable>()) button->interactable = !muted;
}

void SpeakText::Describe(askisi::TypeDescriber<SpeakText>& d) {
  d.Help("reads a text aloud from its clip in common/sounds/voice (made by scripts/make-sounds.sh voice)")
      .Field("text", &SpeakText::text)
      .Help("the text spoken; empty: the text of the label")
      .Field("label", &SpeakText::label)
      .Help("the object whose TextLabel is spoken when text is empty (this object when unset)")
      .Field("soundSourceTag", &SpeakText::soundSourceTag)
      .Help("the tag of the object whose AudioSource plays the clip")
      .Field("speakOnStart", &SpeakText::speakOnStart)
      .Help("speak once when the scene starts")
      .Field("mutedBy", &SpeakText::mutedBy)
      .Help("the stored volume that, at 0, turns the button on this object off (\"\": never)")
      .Operation("Speak", &SpeakText::Speak)
      .Help("plays the clip of the text");
}

namespace {
// Depth-first, the object before its children and the children in order, so the first text found
// wins. An inactive object ends the search of its whole branch, while a disabled or empty label
// only passes the search on to the children.
std::string WordUnder(const askisi::SceneObject& o) {
  if (!o.ActiveInHierarchy()) return {};
  if (auto* l = o.GetComponent<askisi::TextLabel>())
    if (l->enabled && !l->text.empty()) return l->text;
  for (const askisi::SceneObject* child : o.Children()) {
    std::string w = WordUnder(*child);
    if (!w.empty()) return w;
  }
  return {};
}
// Children first: a card's own Image is its background, the picture is drawn inside it.
std::string PictureUnder(const askisi::SceneObject& o) {
  // An inactive object hides everything under it. For a card with a background Image and a child
  // Image showing "cat", the child is reached first and "cat" is returned; the background's name
  // is used only if no child yields one.
  if (!o.ActiveInHierarchy()) return {};
  for (const askisi::SceneObject* child : o.Children()) {
    std::string w = PictureUnder(*child);
    if (!w.empty()) return w;
  }
  if (auto* image = o.GetComponent<askisi::Image>())
    if (image->enabled && image->picture && !image->picture->file.empty()) return image->picture->name;
  return {};
}
}  // namespace

// Any visible text wins over a picture, so a card showing both speaks its text.
std::string SpeakWord::Word() const {
  std::string w = WordUnder(Owner());
  return w.empty() ? PictureUnder(Owner()) : w;
}

bool SpeakWord::Speak() {
  if (!speakOnPick) return false;
  std::string word = Word();
  if (word.empty()) return false;
  // The word goes into the path unchanged: with the default folder, "cat" plays
  // common/sounds/words/cat.wav. The result tells the caller whether a clip was really started.
  return PlayContentClip(folder + "/" + word + ".wav", soundSourceTag);
}

void SpeakWord::Describe(askisi::TypeDescriber<SpeakWord>& d) {
  d.Help("on a word or picture card: the card's word is spoken when the card is picked")
      .Field("speakOnPick", &SpeakWord::speakOnPick)
      .Help("speak the word when the card is picked")
      .Field("folder", &SpeakWord::folder)
      .Help("the folder of the spoken words: the clip of a word is FOLDER/word.wav")
      .Field("soundSourceTag", &SpeakWord::soundSourceTag)
      .Help("the tag of the object whose AudioSource plays the clip");
}

}  // namespace Zorbel
