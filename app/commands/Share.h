// `askisi share SCENE [--content DIR] [--base URL] [--title TEXT] [--png FILE]`: the link of an
// exercise `askisi new` made (its data, never its scene file, in the link's fragment), printed on
// one line, and its QR code written as a PNG picture to print.
#pragma once
#include <ostream>
#include <string>

#include "app/commands/CommandLine.h"

namespace askisi {

// The address the link begins with when --base is not given: one that leads nowhere, so that a
// school sets its own copy of the page.
inline constexpr const char* kDefaultShareBase = "https://askisi.invalid/";

int ShareExercise(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace askisi
