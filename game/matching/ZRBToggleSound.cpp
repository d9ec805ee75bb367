// ZRBToggleSound: the stored volume is restored on every creation and written straight back, so the
// scene's own volume of the audio source becomes the stored value on the very first run.
#include "game/matching/ZRBToggleSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"

namespace Zorbel::Types {

// The tint starts from materialColor, not from the colour set last time, and alpha is written as a
// fixed value in both branches. Repeated calls therefore do not dim the image further, and
// switching on brings back full opacity.
void ShowOnOff(askisi::Image& image, bool on, const askisi::PictureRef& pictureOn,
               const askisi::PictureRef& pictureOff) {
  const askisi::Color base = image.materialColor;
  if (pictureOff) {
    image.picture = on ? pictureOn : pictureOff;
    image.color = {base.r, base.g, base.b, 1.0f};
  } else {
    image.color = {base.r, base.g, base.b, on ? 1.0f : 0.5f};
  }
}

void ZRBToggleSound::Describe(askisi::TypeDescriber<ZRBToggleSound>& d) {
  d.Field("soundObjectTag", &ZRBToggleSound::soundObjectTag)
      .Field("soundObject", &ZRBToggleSound::soundObject)
      .Field("playerPref", &ZRBToggleSound::playerPref)
      .State("currentState", &ZRBToggleSound::currentState)
      .Field("volumeOn", &ZRBToggleSound::volumeOn)
      .Field("volumeOff", &ZRBToggleSound::volumeOff)
      .Field("pictureOn", &ZRBToggleSound::pictureOn)
      .Field("pictureOff", &ZRBToggleSound::pictureOff)
      .Help("shown while the sound is off (unset: the image is dimmed)")
      .Operation("SetSound", &ZRBToggleSound::SetSound)
      .Operation("ToggleSound", &ZRBToggleSound::ToggleSound)
      .Operation("StartSound", &ZRBToggleSound::StartSound);
}

// A reference that is already set wins over the tag. When the lookup finds nothing, soundObject
// stays unset, so the next SetSound() tries again.
void ZRBToggleSound::FindSoundObject() {
  if (soundObject || soundObjectTag.empty()) return;
  if (askisi::SceneObject* found = askisi::Engine::Current().FindWithTag(soundObjectTag))
    soundObject = &found->GetPlacement();
}

void ZRBToggleSound::OnCreate() {
  FindSoundObject();
  float fallback = currentState;
  // The source's volume has to be read before SetSound() below overwrites it. It replaces
  // currentState as the fallback, which counts when nothing is stored under playerPref.
  if (soundObject)
    if (auto* source = soundObject->GetComponent<askisi::AudioSource>()) fallback = source->volume;
  currentState = askisi::PreferenceStore::Current().GetFloat(playerPref, fallback);
  SetSound();
}

void ZRBToggleSound::SetSound() {
  FindSoundObject();
  askisi::PreferenceStore::Current().SetFloat(playerPref, currentState);
  // The comparison is exact: with volumeOn 1, a restored volume of 0.4 is drawn as off, and the
  // next toggle takes it to 1.
  if (auto* image = GetComponent<askisi::Image>())
    ShowOnOff(*image, currentState == volumeOn, pictureOn, pictureOff);
  if (soundObject)
    if (auto* source = soundObject->GetComponent<askisi::AudioSource>()) source->SetVolume(currentState);
}

void ZRBToggleSound::ToggleSound() {
  currentState = currentState == volumeOn ? volumeOff : volumeOn;
  SetSound();
}

// Does no lookup of its own; it relies on OnCreate() or SetSound() having found the object.
void ZRBToggleSound::StartSound() {
  if (soundObject)
    if (auto* source = soundObject->GetComponent<askisi::AudioSource>()) source->Play();
}

}  // namespace Zorbel::Types
