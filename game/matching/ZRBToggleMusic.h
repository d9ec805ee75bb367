// ZRBToggleMusic: a music on/off button. It stops and restarts only the background music, so the
// spoken words and effects an exercise needs go on while the music is off; the choice is kept in
// the preference store under its own key, beside the sound toggle's volume.
#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel::Types {

class ZRBToggleMusic : public askisi::Component {
 public:
  // The preference the music follows (ZRBGlobalMusic::musicPref): 1 on, 0 off, 1 when absent.
  std::string playerPref = "MusicVolume";
  // The tag of the music object to stop or restart at once, without waiting for its next frame.
  std::string musicTag = "Music";
  bool musicOn = true;
  askisi::PictureRef pictureOn;
  askisi::PictureRef pictureOff;

  // Stores musicOn, shows it and applies it to the music now.
  void SetMusic();
  // Turns the music off when on, on when off; then SetMusic().
  void ToggleMusic();

  void OnCreate() override;
  static void Describe(askisi::TypeDescriber<ZRBToggleMusic>& d);
};

}  // namespace Zorbel::Types
