// libFuzzer target: arbitrary bytes as a scenario script. The parser must never crash or throw,
// must report an error on a real line, and every value text it keeps must convert (or be refused
// with a ValueError) for every field kind, all without an engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptValue.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

size_t CountLines(std::string_view s) {
  size_t n = 1;
  for (char c : s)
    n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  askisi::ParsedScript parsed = askisi::ParseScript(text);
  const int lines = static_cast<int>(CountLines(text));
  if (!parsed.ok) {
    Check(parsed.commands.empty());
    Check(parsed.error.line >= 1 && parsed.error.line <= lines);
    Check(!parsed.error.message.empty());
    return 0;
  }
  int previous = 0;
  for (const askisi::ScriptCommand& c : parsed.commands) {
    Check(c.line > previous && c.line <= lines);
    previous = c.line;
    Check(!c.source.empty() && c.source.front() != '#');
    Check(c.def != nullptr);
    if (c.Name() == "frame") Check(c.frames >= 0 && c.frames <= askisi::kMaxFrames);
    if (c.Name() == "delta") Check(c.seconds > 0);
    // Only these carry values that the runner reads by field kind.
    if (c.Name() != "set" && c.Name() != "expect" && c.Name() != "expect-pref" && c.Name() != "call")
      continue;
    std::vector<std::string_view> values{c.value};
    for (const std::string& a : c.args)
      values.push_back(a);
    for (std::string_view v : values)
      for (int k = 0; k <= static_cast<int>(askisi::FieldKind::EventList); ++k) {
        try {
          askisi::Json j = askisi::ScriptValueToJson(v, static_cast<askisi::FieldKind>(k));
          (void)askisi::ScriptValueText(j, static_cast<askisi::FieldKind>(k));
        } catch (const askisi::ValueError&) {
        }
      }
  }
  return 0;
}
