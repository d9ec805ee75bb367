// libFuzzer target: scenario values, as `set`, `call` and `expect` read them. The first byte picks
// the field kind, the second the comparison; the rest is the actual value's text, then a line end,
// then the expected value's text. Conversion may only refuse with a ValueError, comparison may only
// refuse an operator that does not apply, and nothing may crash or recurse without bound, however
// deep or odd the text. What any converted value must satisfy:
//   v == v holds (every kind's == is reflexive; no value a script writes is NaN)
//   a != b is exactly the opposite of a == b
//   printing a value for a message never throws
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/commands/ScriptValue.h"

namespace {

using askisi::CompareOp;
using askisi::FieldKind;
using askisi::Json;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::optional<Json> Convert(std::string_view text, FieldKind kind) {
  try {
    return askisi::ScriptValueToJson(text, kind);
  } catch (const askisi::ValueError&) {
    return std::nullopt;
  }
}

std::optional<bool> Compare(const Json& a, CompareOp op, const Json& b, FieldKind kind, FieldKind element) {
  try {
    return askisi::CompareValues(a, op, b, kind, element);
  } catch (const askisi::ValueError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  constexpr int kinds = static_cast<int>(FieldKind::EventList) + 1;
  const auto kind = static_cast<FieldKind>(data[0] % kinds);
  const auto element = static_cast<FieldKind>((data[0] / kinds) % kinds);
  const auto op = static_cast<CompareOp>(data[1] % (static_cast<int>(CompareOp::Contains) + 1));
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t newline = rest.find('\n');
  std::string_view actualText = rest.substr(0, newline);
  std::string_view expectedText = newline == std::string_view::npos ? rest : rest.substr(newline + 1);

  std::optional<Json> actual = Convert(actualText, kind);
  std::optional<Json> expected = Convert(expectedText, kind);
  for (const std::optional<Json>& v : {actual, expected}) {
    if (!v) continue;
    (void)askisi::ScriptValueText(*v, kind);
    (void)askisi::DumpJson(*v);
    std::optional<bool> self = Compare(*v, CompareOp::Equal, *v, kind, element);
    Check(!self || *self);
  }
  if (actual && expected) {
    (void)Compare(*actual, op, *expected, kind, element);
    std::optional<bool> equal = Compare(*actual, CompareOp::Equal, *expected, kind, element);
    std::optional<bool> notEqual = Compare(*actual, CompareOp::NotEqual, *expected, kind, element);
    Check(equal.has_value() == notEqual.has_value());
    if (equal) Check(*equal != *notEqual);
  }
  return 0;
}
