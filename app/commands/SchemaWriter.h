// The JSON Schema of scene files, made from the type registry: every component type with its
// settings (kind, default, enum values, range, help text), so that an editor which knows JSON
// Schema completes names and flags mistakes while a scene file is typed. Scene files name it with
// "$schema"; content/askisi.schema.json is the copy that ships.
#pragma once
#include <string>

#include "engine/reflect/Value.h"

namespace askisi {

// The file name the shipped scene files give in "$schema", relative to content/.
inline constexpr const char* kSchemaFileName = "askisi.schema.json";

Json SceneFileSchema();
// As `askisi schema` writes it: two-space indents, a line end at the end.
std::string SceneFileSchemaText();

}  // namespace askisi
