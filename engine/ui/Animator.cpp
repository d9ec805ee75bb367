// Animator and LegacyAnimation: the played state and its clock; the renderer gives states their look.
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

namespace {
// Two playback clocks share one pattern: Play rewinds to zero and counts the start, then OnUpdate
// adds the engine's frame delta. Animator's clock runs on without end, while LegacyAnimation's
// stops at its length. The reduced-motion flag is process-wide and changes neither clock.
bool reducedMotion = false;
}  // namespace

bool Motion::Reduced() {
  return reducedMotion;
}

void Motion::SetReduced(bool reduced) {
  reducedMotion = reduced;
}

namespace {
// Without a current engine the delta is 0, so updates leave both clocks still.
float FrameDelta() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock.deltaTime : 0.0f;
}
}  // namespace

// The name is not checked against states, and replaying the current state still restarts its
// clock.
void Animator::Play(std::string stateName) {
  state = std::move(stateName);
  ++playCount;
  stateTime = 0;
}

bool Animator::HasState(const std::string& s) const {
  return std::find(states.begin(), states.end(), s) != states.end();
}

void Animator::OnUpdate() {
  stateTime += FrameDelta();
}

void Animator::Describe(TypeDescriber<Animator>& d) {
  d.Field("states", &Animator::states)
      .Field("state", &Animator::state)
      .Field("playCount", &Animator::playCount)
      .Field("stateTime", &Animator::stateTime)
      .Operation("Play", &Animator::Play);
}

void LegacyAnimation::Play() {
  playing = true;
  ++playCount;
  time = 0;
}

void LegacyAnimation::OnUpdate() {
  if (!playing) return;
  time += FrameDelta();
  // An overshoot is cut off: length 1, time 0.9 and delta 0.2 give 1.1, stored as 1.
  if (time >= length) {
    time = length;
    playing = false;
  }
}

void LegacyAnimation::Describe(TypeDescriber<LegacyAnimation>& d) {
  d.Field("clip", &LegacyAnimation::clip)
      .Field("playing", &LegacyAnimation::playing)
      .Field("playCount", &LegacyAnimation::playCount)
      .Field("length", &LegacyAnimation::length)
      .Field("time", &LegacyAnimation::time)
      .Operation("Play", &LegacyAnimation::Play);
}

}  // namespace askisi
