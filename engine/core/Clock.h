// Frame time: the real delta of a frame, capped, times the time scale.
#pragma once
#include <cmath>
#include <cstdint>

namespace askisi {

struct Clock {
  // The fastest the game may run: beyond this a frame would skip whole seconds of play.
  static constexpr double kMaxTimeScale = 1000;

  float timeScale = 1.0f;  // 0 pauses; set through SetTimeScale when the value comes from outside
  // A frame that took longer than this (a load, a debugger stop) counts as this long, so a hitch
  // never lets the clock skip whole seconds at once.
  float maximumDelta = 1.0f / 3.0f;
  float deltaTime = 0;          // scaled delta of the frame in progress
  float unscaledDeltaTime = 0;  // real delta of the frame in progress, after the cap
  double time = 0;              // scaled seconds since the engine started
  double unscaledTime = 0;
  int64_t frameCount = 0;

  // A finite scale from 0 to kMaxTimeScale.
  static bool IsValidTimeScale(double scale) {
    return std::isfinite(scale) && scale >= 0 && scale <= kMaxTimeScale;
  }
  // Sets the scale when it is valid; otherwise keeps the current one and returns false.
  bool SetTimeScale(double scale) {
    if (!IsValidTimeScale(scale)) return false;
    timeScale = static_cast<float>(scale);
    return true;
  }

  // `slept`: the part of realDelta the player spent waiting on purpose (nothing was due before
  // it ended); that part is not a hitch and is counted whole, the rest is capped.
  void Advance(float realDelta, float slept = 0) {
    if (!(realDelta > 0)) realDelta = 0;  // also catches NaN
    if (!(slept > 0)) slept = 0;
    slept = slept < realDelta ? slept : realDelta;
    if (realDelta - slept > maximumDelta) realDelta = slept + maximumDelta;
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * EffectiveTimeScale();
    time += deltaTime;
    unscaledTime += realDelta;
    ++frameCount;
  }

 private:
  // A scale written directly counts as 0 when negative or NaN and as the maximum above it, so
  // the clock's time stays finite whatever was written.
  float EffectiveTimeScale() const {
    if (!(timeScale > 0)) return 0;
    return timeScale > kMaxTimeScale ? static_cast<float>(kMaxTimeScale) : timeScale;
  }
};

}  // namespace askisi
