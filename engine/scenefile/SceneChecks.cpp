#include "engine/scenefile/SceneChecks.h"

namespace askisi {
namespace {
std::vector<SceneCheck>& Checks() {
  static std::vector<SceneCheck> checks;
  return checks;
}
}  // namespace

void AddSceneCheck(SceneCheck check) {
  Checks().push_back(std::move(check));
}

void RunSceneChecks(const Scene& scene, const std::string& file, const std::filesystem::path& root,
                    std::vector<ContentProblem>& problems) {
  for (const SceneCheck& check : Checks())
    check(scene, file, root, problems);
}

}  // namespace askisi
