// RunAskisi: the askisi executable's subcommands (run, play, shot, check, help) over a headless
// engine; the window and the offscreen renderer come in through Backends, so this library never
// needs SDL and tests can run every subcommand in-process.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/CommandLine.h"

namespace askisi {

class Engine;
struct SessionOptions;

struct Backends {
  // Plays in a window from the loaded start scene until the player quits; returns the exit code.
  // When no window can be opened it returns non-zero with a one-line reason in `error`. Empty
  // when this build has no window support.
  std::function<int(Engine&, const CommandLine&, std::string& error)> play;
  // Renders the current screen of `engine` offscreen to the PNG file `path`; "" on success, else
  // what went wrong. Empty when this build has no offscreen renderer.
  std::function<std::string(Engine&, const CommandLine&, const std::string& path)> shot;
};

// The session settings a command line gives (content, start scene, data directory, seed, size).
SessionOptions OptionsOf(const CommandLine& cl);

// `args` are the arguments after the program's name. Returns the process exit code.
int RunAskisi(const std::vector<std::string>& args, const Backends& backends, std::ostream& out,
              std::ostream& err);

}  // namespace askisi
