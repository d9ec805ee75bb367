// Frame time: the real delta of a frame, capped, times the time scale.
#pragma once
#include <cstdint>

namespace askisi {

struct Clock {
  float timeScale = 1.0f;
  // A frame that took longer than this (a load, a debugger stop) counts as this long, so a hitch
  // never lets the clock skip whole seconds at once.
  float maximumDelta = 1.0f / 3.0f;
  float deltaTime = 0;          // scaled delta of the frame in progress
  float unscaledDeltaTime = 0;  // real delta of the frame in progress, after the cap
  double time = 0;              // scaled seconds since the engine started
  double unscaledTime = 0;
  int64_t frameCount = 0;

  void Advance(float realDelta) {
    if (!(realDelta > 0)) realDelta = 0;  // also catches NaN
    if (realDelta > maximumDelta) realDelta = maximumDelta;
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * (timeScale > 0 ? timeScale : 0);
    time += deltaTime;
    unscaledTime += realDelta;
    ++frameCount;
  }
};

}  // namespace askisi
