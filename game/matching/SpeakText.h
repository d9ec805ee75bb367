// SpeakText: reads a text aloud from its clip under common/sounds/voice/ (see VoiceClip.h), on the
// scene's shared sound source; a speaker button beside an instruction calls Speak.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class SpeakText : public askisi::Component {
 public:
  // The text spoken; empty: the text of the TextLabel on `label` (on this object when unset), so
  // the clip follows the instruction as the scene shows it.
  std::string text;
  askisi::Ref<askisi::SceneObject> label;
  std::string soundSourceTag = "Sound";
  bool speakOnStart = false;
  // While the stored sound volume under this key is 0 (the menu's speaker turned off) the button
  // on this object is not interactable, so it looks off as it is; "" never.
  std::string mutedBy = "SoundVolume";

  // The text spoken now: `text`, else the label's.
  std::string SpokenText() const;
  // Plays the clip of SpokenText() once; nothing when the text is empty or no sound source exists.
  void Speak();
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(askisi::TypeDescriber<SpeakText>& d);

 private:
  uint64_t seenRevision_ = 0;
  bool looked_ = false;
  bool muted_ = false;
};

// SpeakWord: on a word or picture card, the card's word spoken when the card is picked (the
// matching controller asks it). The word is the card's shown text, or the name of its picture
// when no text shows; its clip is `folder`/word.wav (the spoken words of the pictures).
class SpeakWord : public askisi::Component {
 public:
  bool speakOnPick = true;
  std::string folder = "common/sounds/words";
  std::string soundSourceTag = "Sound";

  // The word of the card now: the first active, non-empty TextLabel at or under this object, else
  // the picture name of the deepest enabled Image with a picture (the
  // card's own Image is its background); "" when neither.
  std::string Word() const;
  // Plays the word's clip when speakOnPick is set and there is a word, a clip file and a source;
  // true when it played.
  bool Speak();

  static void Describe(askisi::TypeDescriber<SpeakWord>& d);
};

// Plays the sound at content path `path` once on the audio source of the object tagged `tag`;
// false when there is no such source, no content folder or the file is missing.
bool PlayContentClip(const std::string& path, const std::string& tag);

}  // namespace Zorbel
