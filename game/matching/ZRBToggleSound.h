// ZRBToggleSound: a sound on/off button that switches an audio source between two volumes, keeps the
// volume in the preference store and dims its own image while the sound is not at the on level (or,
// with pictureOff, shows that picture: a crossed-out speaker reads as "off" at a glance).
#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {
class Image;
}

namespace Zorbel::Types {

// An on/off button's look: pictureOff set, the picture of the state at full colour; unset, the
// one picture, dimmed while off.
void ShowOnOff(askisi::Image& image, bool on, const askisi::PictureRef& pictureOn,
               const askisi::PictureRef& pictureOff);

class ZRBToggleSound : public askisi::Component {
 public:
  std::string soundObjectTag = "Sound";
  askisi::Ref<askisi::Placement> soundObject;
  std::string playerPref = "SoundVolume";
  float currentState = 1.0f;
  float volumeOn = 1.0f;
  float volumeOff = 0.0f;
  // The image's picture while the sound is on and while it is not; pictureOff unset: the picture
  // stays and is dimmed instead.
  askisi::PictureRef pictureOn;
  askisi::PictureRef pictureOff;

  // Stores currentState under playerPref, tints the image and sets the audio source's volume.
  void SetSound();
  // volumeOn becomes volumeOff and anything else becomes volumeOn; then SetSound().
  void ToggleSound();
  // Plays the controlled audio source's own clip, when there is an audio object.
  void StartSound();

  void OnCreate() override;
  static void Describe(askisi::TypeDescriber<ZRBToggleSound>& d);

 private:
  void FindSoundObject();
};

}  // namespace Zorbel::Types
