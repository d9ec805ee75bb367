// ZRBGlobalMusic: keeps one background-music object playing across scene changes; a music object
// that arrives while another one exists removes itself. The music stops while the preference
// musicPref is 0 (the music button turned off) and starts again when it is not.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBGlobalMusic : public askisi::Component {
 public:
  std::string musicTag = "Music";
  float instanceTime = 0.0f;
  // "" never stops.
  std::string musicPref = "MusicVolume";

  // Stops the audio source while the stored musicPref is 0 and plays it again once it is not
  // (only when it was this that stopped it).
  void FollowPreference();
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override { FollowPreference(); }
  static void Describe(askisi::TypeDescriber<ZRBGlobalMusic>& d);

 private:
  bool stopped_ = false;
};

}  // namespace Zorbel
