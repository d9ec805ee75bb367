// StoredVolume: keeps the audio source on its own object at the volume stored by the sound toggle,
// so a scene's effects and the music that outlives scenes follow the speaker button wherever
// they play.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

class StoredVolume : public askisi::Component {
 public:
  // The preference key the sound toggle writes (a float, 1 when absent).
  std::string playerPref = "SoundVolume";
  // The source's volume at a stored 1; a stored 0 silences it, values between scale it.
  float fullVolume = 1.0f;

  // Applies the stored volume to the audio source; runs at creation and every frame, since a
  // toggle in the same scene may change the stored value at any time.
  void Apply();
  void OnCreate() override { Apply(); }
  void OnUpdate() override { Apply(); }

  static void Describe(askisi::TypeDescriber<StoredVolume>& d);
};
