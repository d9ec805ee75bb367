// The component reference: every registered type's fields (kind, default, range, setting or state,
// help) and operations (whether a scene file may wire them), as `askisi describe` prints it and as
// docs/components.md holds it.
#pragma once
#include <string>

#include "engine/reflect/TypeRegistry.h"

namespace askisi {

// A field's value on a newly made component, as a scene file writes it; null when the type cannot
// be made on its own (an abstract base).
Json DefaultValueOf(const TypeDesc& type, const FieldDesc& field);

// The kind as a designer reads it: "number", "list of text", "one of PC, Mobile".
std::string KindText(const FieldDesc& field);

// One type, as plain text in columns.
std::string DescribeType(const TypeDesc& type);
// Every type's name and one-line help.
std::string DescribeTypeList();
// Every type, as the Markdown of docs/components.md.
std::string ComponentsMarkdown();

}  // namespace askisi
