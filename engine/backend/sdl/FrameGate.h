// FrameGate: what the windowed player does with a frame it has drawn, and how long it may then
// sleep. A frame goes to the screen when it looks different from the one there (the renderer's
// digest of what it drew) or when the window asks for one (shown, exposed, resized); once a few
// frames in a row have changed nothing and no input came, the player sleeps until input comes or
// the engine has something due (Engine::QuietFor), so a still screen costs no drawing at all.
#pragma once
#include <cstdint>

namespace askisi {

class Engine;
class SdlRenderer;

class FrameGate {
 public:
  // Frames in a row that changed nothing before the player sleeps: what a step does in answer to
  // input or to another component may show a frame later.
  static constexpr int kStillFrames = 2;
  // A sleep shorter than a frame at 60 frames a second is not worth going to sleep for.
  static constexpr double kShortestSleep = 1.0 / 60;

  // Before a frame: whether to find its digest first without drawing (SdlRenderer::Look) and draw
  // it only when it differs: the last frame changed nothing, so this one likely changes nothing.
  bool LookFirst() const { return shown_ && still_ > 0; }
  // After drawing (or looking at) a frame whose digest is `look`: whether it goes to the screen.
  // `windowAsked`: the window was shown, exposed or resized since the last frame (what is on
  // screen may be gone).
  bool Present(uint64_t look, bool windowAsked);
  // The frame's drawing by these rules: after still frames it is looked at first and drawn only
  // when changed; otherwise drawn, and presented when changed. Returns whether to present what
  // `draw` drew. (A drawn frame left unpresented is covered by the next one that is.)
  bool Draw(SdlRenderer& draw, Engine& engine, bool windowAsked);
  // After the frame: seconds to wait for input before the next one (0: go on at once). `input`:
  // events came before this frame; `quiet`: how long nothing is due (Engine::QuietFor and what the
  // backend waits for).
  double Sleep(bool input, double quiet) const;
  // Whether Sleep may answer more than 0 (so that the quiet time need not be asked for at all).
  bool MaySleep(bool input) const { return !input && still_ >= kStillFrames; }
  int Presented() const { return presented_; }

 private:
  bool shown_ = false;
  uint64_t shownLook_ = 0;
  int still_ = 0;  // frames in a row not presented
  int presented_ = 0;
};

}  // namespace askisi
