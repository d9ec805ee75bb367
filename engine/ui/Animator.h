// Animator: plays a named state (a look: colour pulse, scale, fade, defined by the renderer per
// state name). Without a definition the state shows nothing, but is still recorded.
// LegacyAnimation: plays its one default clip.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

// Less motion, for a learner who asked the system for it (the page's prefers-reduced-motion, the
// player's --reduced-motion): glides arrive at once, and an animator's look keeps still (no
// pulse, grow or shake), its colour shown whole for the look's time and then gone at once.
namespace Motion {
bool Reduced();
void SetReduced(bool reduced);
}  // namespace Motion

class Animator : public Component {
 public:
  std::vector<std::string> states;  // the states this animator defines
  std::string state;                // the state played last, "" before any
  int32_t playCount = 0;
  float stateTime = 0;  // scaled seconds since the last Play

  void Play(std::string stateName);
  bool HasState(const std::string& s) const;
  void OnUpdate() override;
  static void Describe(TypeDescriber<Animator>& d);
};

class LegacyAnimation : public Component {
 public:
  std::string clip;  // the default clip's name (the look the renderer gives it)
  bool playing = false;
  int32_t playCount = 0;
  float length = 1.0f;  // seconds the clip plays
  float time = 0;

  void Play();
  void OnUpdate() override;
  static void Describe(TypeDescriber<LegacyAnimation>& d);
};

}  // namespace askisi
