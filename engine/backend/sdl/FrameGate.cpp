// FrameGate: presenting only frames that differ from the one on screen, and the sleep after them.
#include "engine/backend/sdl/FrameGate.h"

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/SceneObject.h"

namespace askisi {
namespace {
// A change of the tree's shape is shown even when no pixel tells (a scene reloaded from an edited
// file may draw the same places from new pictures).
uint64_t LookOf(const SdlRenderer& draw) {
  return draw.LastFrameLook() ^ (SceneObject::TreeVersion() * 0x9E3779B97F4A7C15ULL);
}
}  // namespace

bool FrameGate::Draw(SdlRenderer& draw, Engine& engine, bool windowAsked) {
  if (LookFirst() && !windowAsked) {
    draw.Look(engine);
    if (!Present(LookOf(draw), false)) return false;
    draw.Draw(engine);
    return true;
  }
  draw.Draw(engine);
  return Present(LookOf(draw), windowAsked);
}

bool FrameGate::Present(uint64_t look, bool windowAsked) {
  if (shown_ && look == shownLook_ && !windowAsked) {
    ++still_;
    return false;
  }
  shown_ = true;
  shownLook_ = look;
  still_ = 0;
  ++presented_;
  return true;
}

double FrameGate::Sleep(bool input, double quiet) const {
  if (!MaySleep(input) || !(quiet >= kShortestSleep)) return 0;
  return quiet;
}

}  // namespace askisi
