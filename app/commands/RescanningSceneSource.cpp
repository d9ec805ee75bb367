// Scene lookups that index the content folder again on a miss, and the checks of each scene built.
#include "app/commands/RescanningSceneSource.h"

#include "engine/core/Log.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "game/authoring/UserExercises.h"

namespace askisi {

bool RescanningSceneSource::Has(const std::string& name) const {
  if (folder_.Has(name)) return true;
  if (IsUserExerciseScene(name)) return HasUserExercise(name);
  folder_.Rescan();
  return folder_.Has(name);
}

// The learner's own exercises are made from their data in the data folder at each load.
SceneLoadResult RescanningSceneSource::Load(const std::string& name, std::string& error) {
  if (folder_.Has(name) || !IsUserExerciseScene(name)) return folder_.Load(name);
  SceneLoadResult r;
  if (std::optional<OrderedJson> scene = UserExerciseScene(name, folder_.Root(), error))
    r = LoadSceneText(scene->dump(), "exercises/" + name);
  else
    r.errors.push_back({"exercises/" + name, "", error});
  return r;
}

std::unique_ptr<Scene> RescanningSceneSource::Build(const std::string& name, std::string& error) {
  SceneLoadResult r = Load(name, error);
  if (!r.scene) {
    error = JoinProblems(r.errors);
    return nullptr;
  }
  watcher_.Watch(name, folder_.SceneFile(name), folder_.Root());
  // What `askisi check` says of the built scene beyond the loader's errors, told as warnings: the
  // game copes with each when it comes to it (a button naming no scene says so when pressed, a
  // button clicking itself is stopped), and test folders name scenes they do not hold.
  std::vector<ContentProblem> warnings = r.warnings;
  const SceneNameIndex scenes{[this](const std::string& n) { return Has(n); },
                              [this] { return folder_.SceneNames(); }};
  const std::filesystem::path file = folder_.SceneFile(name);
  CheckLoadedScene(*r.scene, file.empty() ? name : folder_.Label(file), folder_.Root(), scenes, warnings);
  for (size_t i = r.warnings.size(); i < warnings.size(); ++i)
    if (!warnings[i].warning) {
      warnings[i].warning = true;
      warnings[i].message = "warning: " + warnings[i].message;
    }
  LogAssetErrors(r.assetErrors);
  LogWarnings(warnings);
  if (!warnings.empty() && onWarnings) onWarnings(name, JoinProblems(warnings));
  return std::move(r.scene);
}

}  // namespace askisi
