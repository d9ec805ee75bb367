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
  // Follows the volume field and notices when a clip that does not loop has ended.
  void OnUpdate() override;
  // A clip that does not loop is watched every frame for its end, which nothing shows.
  double QuietFor() const override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(TypeDescriber<AudioSource>& d);

 private:
  int voice_ = -1;
  float voiceVolume_ = -1;  // the volume the live voice was last given
  float playedFor_ = 0;     // real seconds since Play, for ending a clip that has no voice
};

class TypeRegistry;
void RegisterAudioTypes(TypeRegistry& r);

}  // namespace askisi
