// ParseScript: scenario script text -> commands, or the first error with its line. Pure: it
// looks nothing up in the engine, so the fuzzer and the unit tests drive it alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/ScriptCommand.h"

namespace askisi {

struct ScriptParseError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  bool ok = true;
  ScriptParseError error;  // meaningful when !ok
};

// The script format is documented in docs/scenarios.md. Never throws for any input.
ParsedScript ParseScript(std::string_view text);

// Decodes \n, \r, \t and \\ (a backslash before anything else stays as written).
std::string DecodeEscapes(std::string_view text);

// Largest counts the parser accepts, so a typo cannot make a script run for days.
inline constexpr int64_t kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 100'000;
inline constexpr double kMaxTimeScale = 1000;
// A script file larger than this is refused unread.
inline constexpr size_t kMaxScriptBytes = 1 << 20;

}  // namespace askisi
