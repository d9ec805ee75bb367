// RescanningSceneSource: a content folder as the engine's scene source, indexed again when a scene
// is asked for that the index does not know, so a scene file added while the game runs is found.
// Each scene built gets the content checker's scene checks; what they find is a warning here (the
// loader's own errors stop a load), written to the log and told to onWarnings.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/commands/SceneFileWatcher.h"
#include "engine/core/Engine.h"

namespace askisi {

class ContentFolder;
struct SceneLoadResult;

class RescanningSceneSource : public SceneSource {
 public:
  explicit RescanningSceneSource(ContentFolder& folder) : folder_(folder) {}

  // Known names answer at once; an unknown one costs one new index of the folder.
  bool Has(const std::string& name) const override;
  // The folder reads the scene's file at every build, so a file saved on disk shows at its next load.
  std::unique_ptr<Scene> Build(const std::string& name, std::string& error) override;

  // Told of a scene that loaded with warnings: its name and the warnings, one per line.
  std::function<void(const std::string& scene, const std::string& warnings)> onWarnings;

  // The files of the scene built last (its file and the templates it places), for reloading it
  // when one is saved.
  SceneFileWatcher& Watcher() { return watcher_; }

 private:
  SceneLoadResult Load(const std::string& name, std::string& error);
  ContentFolder& folder_;
  SceneFileWatcher watcher_;
};

}  // namespace askisi
