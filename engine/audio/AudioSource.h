// AudioSource: plays a clip (looping or not) and one-shots of other clips at its volume, through
// the audio output the backend installs (none: silent, but every play is still counted).
#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class AudioSource : public Component {
 public:
  SoundClipRef clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool playing = false;
  std::string lastPlayed;  // name of the clip played last, by Play or PlayOneShot
  int32_t playCount = 0;

  void Play();
  void Stop();
  void PlayOneShot(const SoundClipRef& c, float volumeScale = 1.0f);
  void SetVolume(float v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(TypeDescriber<AudioSource>& d);

 private:
  int voice_ = -1;
};

class TypeRegistry;
void RegisterAudioTypes(TypeRegistry& r);

}  // namespace askisi
