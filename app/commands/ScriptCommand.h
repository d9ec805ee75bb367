// ScriptCommand: one parsed line of a scenario script (`askisi run --script`), before anything
// is looked up in the engine. Values stay as written; the runner converts them by field kind.
// Which commands there are, and how each is read and run, is the table in ScriptCommands.cpp.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace askisi {

struct CommandDef;

enum class CompareOp : uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };
// "==", "!=", "<", "<=", ">", ">=", "contains"
const char* CompareOpText(CompareOp op);
std::optional<CompareOp> CompareOpFromText(std::string_view text);

enum class PointerAction : uint8_t { Down, Move, Up };
enum class PointerDevice : uint8_t { Left, Right, Middle, Touch };

struct ScriptCommand {
  const CommandDef* def = nullptr;  // the command's row in the vocabulary
  int line = 0;                     // 1-based line in the script
  std::string source;               // the line as written, trimmed (for messages)

  // The command's name ("frame", "expect-file", ...); "" for a default-made command.
  std::string_view Name() const;

  // The arguments. Each member holds the word of the command forms it is named after, in every
  // command that has that word; a command leaves the others at their defaults.
  std::string path;       // PATH: click, select, type, call and set, expect ("-" in call: shared)
  std::string scene;      // SCENE: load
  std::string input;      // NAME of press (a button or key) and of axis (an axis)
  std::string key;        // KEY: expect-pref, expect-no-pref
  std::string file;       // NAME of expect-file, FILE of dump ("" = standard output)
  std::string component;  // COMPONENT: call, set
  std::string operation;  // OPERATION: call
  std::string field;      // FIELD: set
  std::string property;   // PROPERTY: expect ("active", "TextLabel.text", ...)
  // VALUE of set, expect and expect-pref, ARG of call: as written ("" = no ARG), read by kind later.
  std::string value;
  std::vector<std::string> args;    // ARGS of call -
  std::string text;                 // TEXT of type, expect-log, expect-no-log, expect-file (decoded)
  CompareOp op = CompareOp::Equal;  // OP: expect, expect-pref, expect-file
  int64_t frames = 1;               // N: frame
  std::optional<int64_t> lines;     // N of `expect-file NAME lines OP N` (empty in the text form)
  double seconds = 0;               // SECONDS of delta, S of seconds
  double scale = 1;                 // X: timescale
  double amount = 0;                // VALUE: axis
  double x = 0, y = 0;              // X Y: pointer
  PointerAction action = PointerAction::Down;
  PointerDevice device = PointerDevice::Left;
  int finger = 0;                          // ID of `pointer ... touch ID`
  LogLevel level = LogLevel::Information;  // LEVEL: expect-log, expect-no-log
};

}  // namespace askisi
