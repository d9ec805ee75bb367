// AudioOutput: where sound goes. The SDL backend installs a real one; without it the game is silent.
#pragma once
#include "engine/core/Assets.h"

namespace askisi {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void PlayOneShot(const SoundClip& clip, float volume) = 0;
  // Starts a voice and returns its id (-1 when it cannot play).
  virtual int Play(const SoundClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;

  static AudioOutput* Current();  // nullptr: silent
  static void SetCurrent(AudioOutput* out);
};

}  // namespace askisi
