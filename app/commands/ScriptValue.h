// Script values: the text a script writes for a field of some kind, turned into the JSON that the
// registry's set and get use, compared for `expect`, and written back for messages.
//   ScriptValueToJson   "1 2 3" for a Vec3 -> [1, 2, 3]; "#FF0000" for a colour; JSON for lists
//   CompareValues       actual OP expected, by kind (vectors and floats within 0.001)
//   ScriptValueText     a value as a script would write it (texts in quotes)
#pragma once
#include <string>
#include <string_view>

#include "app/commands/ScriptCommand.h"
#include "engine/reflect/Value.h"

namespace askisi {

// Throws ValueError saying what was expected.
Json ScriptValueToJson(std::string_view text, FieldKind kind);

// Whether `actual op expected` holds. References must already be object paths and enums in one
// form on both sides (the runner sees to both). Throws ValueError when op does not apply to the
// kind (such as < on a true/false value). `elementKind` is the element's kind for lists.
bool CompareValues(const Json& actual, CompareOp op, const Json& expected, FieldKind kind,
                   FieldKind elementKind = FieldKind::String);

std::string ScriptValueText(const Json& value, FieldKind kind);

// JSON text that never throws: bytes that are not UTF-8 (a script may hold any) become U+FFFD.
std::string DumpJson(const Json& value, int indent = -1);

// Within the tolerance `expect` allows for floats and vector components.
bool NearlyEqual(double a, double b);

}  // namespace askisi
