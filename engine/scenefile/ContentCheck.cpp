// The checker loads each scene file as the game would, with the folder as the asset resolver.
#include "engine/scenefile/ContentCheck.h"

#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/SceneLoader.h"

namespace askisi {

std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir) {
  ContentFolder folder(dir);
  std::vector<ContentProblem> problems = folder.IndexProblems();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return problems;
  std::vector<std::filesystem::path> files = folder.SceneFiles();
  if (files.empty())
    problems.push_back({dir.generic_string(), "", "there are no scene files (*.scene.json) here"});

  AssetResolver* previous = AssetResolver::Current();
  AssetResolver::SetCurrent(&folder);
  for (const auto& file : files) {
    // Each file on its own, not by scene name: a file whose name is unreadable or duplicated is
    // checked all the same.
    SceneLoadResult r = LoadSceneFile(file, folder.Label(file));
    problems.insert(problems.end(), r.errors.begin(), r.errors.end());
    for (const auto& a : r.assetErrors)
      problems.push_back(a.AsProblem());
  }
  AssetResolver::SetCurrent(previous);
  return problems;
}

}  // namespace askisi
