// CommandLine: the askisi executable's arguments: a subcommand and its options. Every option is
// `--name VALUE` or `--name=VALUE`, may repeat, and the last one wins. A new command is a row of
// Commands() in CommandLine.cpp (with its options' rows and fields here) and a row of the dispatch
// table in AskisiApp.cpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace askisi {

struct CommandLine {
  std::string
      command;  // "run", "play", "shot", "check", "describe", "schema", "export", "new", "share" or "help"
  std::string content, start, data, script, out;
  std::string pairs;        // new: the pair list (CSV or tab-separated)
  std::string title;        // new: the menu button's text
  std::string instruction;  // new: what the exercise's screen says to do
  std::string format;       // describe: "text" (default) or "markdown"
  std::string csv;          // export: the CSV file to write
  std::string base;         // share: the address the link begins with ("": askisi.invalid)
  std::string png;          // share: the QR code's picture to write
  // run, play: the learning record store's xAPI endpoint (else the setting "lrsEndpoint"), the
  // netrc file with its credential (else "lrsNetrc", else ~/.netrc), the share that passes
  std::string lrs, lrsNetrc;
  int mastery = 80;
  bool menu = false;  // new: also add a button to the start menu
  std::optional<uint64_t> seed;

  // play: for timings
  int frames = 0;        // stop after this many frames (0: when the window closes)
  bool noVsync = false;  // no vsync and no pause between frames
  bool timings = false;  // print the frame times at the end
  // play, run, shot: glides arrive at once and animations keep still (the page passes it when
  // the browser prefers reduced motion)
  bool reducedMotion = false;

  int width = 1280, height = 720;
  std::vector<std::string> positional;  // check: the content folder; describe: a type; new: KIND NAME
};

// Parses the arguments after the program's name; false with `error` for an unknown subcommand or
// option, a missing value or required option, or a malformed number or size.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The text of `askisi --help`.
std::string UsageText();

}  // namespace askisi
