// The SDL backend's entry points for the app; this header does not include SDL.
//   RenderShot    draws the current scene offscreen into a PNG file (no display needed)
//   RunSdlPlayer  plays the engine in a window with real input and sound until the window closes
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace askisi {

class Engine;

// Where fonts are looked for after any folders the caller gives: content/common/fonts under the
// working directory and beside the executable, then the system's DejaVu folder.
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
  bool sound = true;
  std::vector<std::string> fontDirectories;  // searched before the default ones
  // Ends the player after this many frames (0: when the window closes); for tests and timings.
  int maxFrames = 0;
  // Runs after each engine step, before drawing (the app uses it for file watching and the like).
  std::function<void(Engine&)> afterStep;
};

// Opens a resizable window and runs the engine frame by frame at the display's refresh rate.
// Returns the exit code (0 when the window was closed). When no window can be opened (no
// display), returns 1 and gives a one-line explanation in `error` (printed to stderr when null).
int RunSdlPlayer(Engine& engine, const PlayerOptions& options, std::string* error = nullptr);

}  // namespace askisi
