// The SDL backend's entry points for the app; this header does not include SDL.
//   RenderShot    draws the current scene offscreen into a PNG file (no display needed)
//   RunSdlPlayer  plays the engine in a window with real input and sound until the window closes
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace askisi {

class Engine;

// Where fonts are looked for after any folders the caller gives: content/common/fonts under the
// working directory and beside the executable, then the system's DejaVu, OpenDyslexic and Gentium
// Plus folders.
std::vector<std::string> DefaultFontDirectories();

// Renders the scene in play at width × height (engine.screenSize is set to that for the shot and
// put back afterwards) and writes it as PNG. Returns false with `error` when nothing was written.
// `fontDirectories` are searched before the default ones.
bool RenderShot(Engine& engine, int width, int height, const std::string& pngPath, std::string& error,
                const std::vector<std::string>& fontDirectories = {});

struct PlayerOptions {
  std::string title = "askisi";
  int width = 1280;  // the window's first size in screen points; it stays resizable
  int height = 720;
  bool vsync = true;
  // Without vsync, pauses after a quick frame so that about 60 frames a second are drawn; off for
  // timings, where frames come as fast as they can.
  bool pace = true;
  bool sound = true;
  std::vector<std::string> fontDirectories;  // searched before the default ones
  // Ends the player after this many frames (0: when the window closes); for tests and timings.
  int maxFrames = 0;
  // A frame that looks like the one on screen is not presented, and once frames have stopped
  // changing the player sleeps until input comes or the engine has something due (see
  // Engine::QuietFor). Off, or with maxFrames (tests, frame timings): every frame is stepped, drawn
  // and presented.
  bool drawOnlyChanges = true;
  // While asleep, a frame at least this often (seconds; 0: none) for work outside the engine that
  // looks for changes itself (the app's file watcher).
  double wakeEvery = 0;
  // At the end, prints one line to stdout: the number of frames, the frame times after the first
  // (min, median, p99, mean, in ms), the time from `started` to the first frame on screen, how
  // many frames were presented and the process's CPU time while the player ran.
  bool printTimings = false;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // Runs after each engine step, before drawing (the app uses it for file watching and the like).
  std::function<void(Engine&)> afterStep;
  // Runs when a text field gains (true) or loses (false) the focus; a page shows its keyboard then.
  std::function<void(bool typing)> onTyping;
  // Runs after each frame is presented, with the number of frames so far (1 after the first).
  std::function<void(int frames)> afterFrame;
};

// Opens a resizable window and runs the engine frame by frame at the display's refresh rate.
// Returns the exit code (0 when the window was closed). In a browser build it returns 0 as soon as
// the page's per-frame callback is in place (the page then runs the frames; the engine must outlive
// the call). When no window can be opened (no
// display), returns 1 and gives a one-line explanation in `error` (printed to stderr when null).
int RunSdlPlayer(Engine& engine, const PlayerOptions& options, std::string* error = nullptr);

// Queues UTF-8 text as if typed on the keyboard, for the next frame (a page's own text box, which
// is what brings up a phone's keyboard in a browser, hands its input to the game this way).
void QueueTypedText(const std::string& utf8);
enum class TypedKey { Backspace, Return };
// Queues a press and release of that key for the next frame.
void QueueKeyTap(TypedKey key);

}  // namespace askisi
