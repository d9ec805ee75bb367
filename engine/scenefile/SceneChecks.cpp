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
  const size_t first = problems.size();
  for (const SceneCheck& check : Checks())
    check(scene, file, root, problems);
  // A check writes a warning as a message that says so; it lets the scene load.
  for (size_t i = first; i < problems.size(); ++i)
    if (problems[i].message.rfind("warning: ", 0) == 0) problems[i].warning = true;
}

}  // namespace askisi
