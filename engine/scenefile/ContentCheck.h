// The content checker's core: every problem of a content folder, found without running a scene.
#pragma once
#include <filesystem>
#include <vector>

#include "engine/scenefile/ContentProblem.h"

namespace askisi {

// Loads every **/*.scene.json under `dir` (types must be registered) and returns every problem:
// duplicate scene names, every error that stops a scene from loading (syntax, unknown types,
// fields and keys, values, object paths, event-list targets and operations) and every missing or
// unreadable picture and sound. Empty when the content is sound.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir);

}  // namespace askisi
