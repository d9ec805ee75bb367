// ZRBPlaySound: the sound source is looked up at every call and never cached, so a source that is
// shown, replaced or re-tagged later is still the one that plays.
#include "game/matching/ZRBPlaySound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace Zorbel {

void ZRBPlaySound::OnStart() {
  if (playOnStart) PlaySound(sound);
}

void ZRBPlaySound::PlaySound(askisi::SoundClipRef clip) {
  if (soundSourceTag.empty() || !clip) return;
  askisi::SceneObject* source = askisi::Engine::Current().FindWithTag(soundSourceTag);
  if (!source) return;
  if (auto* audio = source->GetComponent<askisi::AudioSource>()) audio->PlayOneShot(clip);
}

void ZRBPlaySound::PlaySoundCurrent() {
  PlaySound(sound);
}

void ZRBPlaySound::Describe(askisi::TypeDescriber<ZRBPlaySound>& d) {
  d.Field("sound", &ZRBPlaySound::sound)
      .Field("soundSourceTag", &ZRBPlaySound::soundSourceTag)
      .Field("playOnStart", &ZRBPlaySound::playOnStart)
      .Operation("PlaySound", &ZRBPlaySound::PlaySound)
      .Operation("PlaySoundCurrent", &ZRBPlaySound::PlaySoundCurrent);
}

}  // namespace Zorbel
