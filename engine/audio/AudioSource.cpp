// AudioSource: playing, stopping and one-shots, counted whether or not anything is heard.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {
namespace {
float Audible(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void AudioSource::Play() {
  if (!clip) return;
  AudioOutput* out = AudioOutput::Current();
  if (voice_ >= 0 && out) out->Stop(voice_);
  voice_ = -1;
  playing = true;
  lastPlayed = clip->name;
  ++playCount;
  playedFor_ = 0;
  if (out) {
    voice_ = out->Play(*clip, Audible(volume), loop);
    voiceVolume_ = volume;
  }
}

void AudioSource::Stop() {
  if (AudioOutput* out = AudioOutput::Current(); out && voice_ >= 0) out->Stop(voice_);
  voice_ = -1;
  playing = false;
}

void AudioSource::PlayOneShot(const SoundClipRef& c, float volumeScale) {
  if (!c) return;
  lastPlayed = c->name;
  ++playCount;
  if (AudioOutput* out = AudioOutput::Current()) out->PlayOneShot(*c, Audible(volume * volumeScale));
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (AudioOutput* out = AudioOutput::Current(); out && voice_ >= 0) {
    out->SetVolume(voice_, Audible(volume));
    voiceVolume_ = volume;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

double AudioSource::QuietFor() const {
  // A loop goes on by itself. One still without a voice starts at the first frame after the
  // device opens, and a player that sleeps runs frames while its device is opening.
  return playing && !loop ? 0 : kQuiet;
}

void AudioSource::OnUpdate() {
  if (!playing) return;
  AudioOutput* out = AudioOutput::Current();
  if (out && voice_ >= 0) {
    // The volume field may be written directly (scripts, sliders); the voice follows it.
    if (volume != voiceVolume_) SetVolume(volume);
    if (!out->IsPlaying(voice_)) {
      voice_ = -1;
      playing = false;
    }
    return;
  }
  // A loop that began before any output was there (a scene loaded before the sound device
  // opened, as the player's first scene is) starts sounding as soon as there is one.
  if (out && loop && clip) {
    voice_ = out->Play(*clip, Audible(volume), loop);
    voiceVolume_ = volume;
    return;
  }
  // No voice (silent, or the output could not play it): a clip of known length that does not
  // loop still ends when it would have, in real time, as sound does not follow the time scale.
  if (loop || !clip || clip->length <= 0) return;
  Engine* e = Engine::CurrentOrNull();
  playedFor_ += e ? e->clock.unscaledDeltaTime : 0.0f;
  if (playedFor_ >= clip->length) playing = false;
}

void AudioSource::OnDisable() {
  Stop();
}
void AudioSource::OnDestroy() {
  Stop();
}

void AudioSource::Describe(TypeDescriber<AudioSource>& d) {
  d.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("playing", &AudioSource::playing)
      .Field("lastPlayed", &AudioSource::lastPlayed)
      .Field("playCount", &AudioSource::playCount)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
}

void RegisterAudioTypes(TypeRegistry& r) {
  r.Add<AudioSource>("AudioSource");
}

}  // namespace askisi
