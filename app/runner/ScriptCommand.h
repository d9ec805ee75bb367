// ScriptCommand: one parsed line of a scenario script (`askisi run --script`), before anything
// is looked up in the engine. Values stay as written; the runner converts them by field kind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace askisi {

enum class CommandKind : uint8_t {
  Frame,
  Delta,
  Seconds,
  TimeScale,
  Load,
  Click,
  Pointer,
  Press,
  Axis,
  Select,
  Type,
  Call,
  CallStatic,
  Set,
  Expect,
  ExpectPref,
  ExpectNoPref,
  ExpectLog,
  ExpectNoLog,
  ExpectFile,
  ExpectFileLines,
  Dump,
};

enum class CompareOp : uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };
// "==", "!=", "<", "<=", ">", ">=", "contains"
const char* CompareOpText(CompareOp op);
std::optional<CompareOp> CompareOpFromText(std::string_view text);

enum class PointerAction : uint8_t { Down, Move, Up };
enum class PointerDevice : uint8_t { Left, Right, Middle, Touch };

// One command. Which members mean something depends on the kind (see each comment).
struct ScriptCommand {
  CommandKind kind = CommandKind::Frame;
  int line = 0;        // 1-based line in the script
  std::string source;  // the line as written, trimmed (for messages)

  int64_t count = 1;   // frame: N; pointer with touch: the finger id
  double number = 0;   // delta, seconds, timescale, axis: the value; pointer: x; expect-file lines: N
  double number2 = 0;  // pointer: y
  // click, select, type, call, set, expect: the object path ("-" for a shared operation);
  // expect-pref, expect-no-pref: the key; expect-file: the file name; dump: the file ("" = stdout);
  // load: the scene name; press, axis: the button, key or axis name.
  std::string target;
  std::string component;  // call, set: the component type name
  // call: the operation; set: the field; expect: the property ("active", "TextLabel.text", ...)
  std::string member;
  // set, expect, expect-pref: the value as written; call: the argument as written; type: the text
  // to type; expect-log, expect-file: the text (escapes decoded).
  std::string text;
  bool hasArgument = false;       // call: an ARG was given
  std::vector<std::string> args;  // call -: the shared operation's arguments
  CompareOp op = CompareOp::Equal;
  PointerAction pointerAction = PointerAction::Down;
  PointerDevice device = PointerDevice::Left;
  LogLevel level = LogLevel::Information;  // expect-log
};

}  // namespace askisi
