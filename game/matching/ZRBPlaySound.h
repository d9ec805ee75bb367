// ZRBPlaySound: plays one clip as a one-shot on the scene's shared sound source, when it starts
// and whenever asked (a sound button of a picture-and-sound level).
#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBPlaySound : public askisi::Component {
 public:
  askisi::SoundClipRef sound;
  std::string soundSourceTag = "Sound";
  bool playOnStart = true;

  void OnStart() override;
  // Plays `clip` once on the audio source of the first object tagged soundSourceTag; nothing when
  // the tag is empty, the clip is not set or no object carries the tag.
  void PlaySound(askisi::SoundClipRef clip);
  // Plays this component's own clip.
  void PlaySoundCurrent();

  static void Describe(askisi::TypeDescriber<ZRBPlaySound>& d);
};

}  // namespace Zorbel
