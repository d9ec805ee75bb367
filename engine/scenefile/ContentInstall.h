// Setting an engine up to play a content folder: its scenes, its pictures and sounds, and the UI kit.
#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"

namespace askisi {

// Indexes `contentDir`, makes it the engine's scene source and the current asset resolver, and
// installs the UI kit's frame system. Index problems (duplicate scene names) are logged as errors.
// The caller keeps the folder alive for as long as the engine plays from it.
std::unique_ptr<ContentFolder> InstallContent(Engine& engine, const std::filesystem::path& contentDir);

}  // namespace askisi
