// Checks of a loaded scene that the game adds to the content checker: the engine knows nothing of
// the game's components, so each subsystem registers what it can find wrong in its own.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scenefile/ContentProblem.h"

namespace askisi {

// scene, the file as problems name it, the content folder's root, the problems to add to.
using SceneCheck = std::function<void(const Scene&, const std::string&, const std::filesystem::path&,
                                      std::vector<ContentProblem>&)>;

void AddSceneCheck(SceneCheck check);
// Runs every check added, in the order added. A problem whose message starts with "warning: " is
// a warning (the scene still loads).
void RunSceneChecks(const Scene& scene, const std::string& file, const std::filesystem::path& root,
                    std::vector<ContentProblem>& problems);

}  // namespace askisi
