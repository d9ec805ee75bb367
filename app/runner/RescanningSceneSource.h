// RescanningSceneSource: a content folder as the engine's scene source, indexed again when a scene
// is asked for that the index does not know, so a scene file added while the game runs is found.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace askisi {

class ContentFolder;

class RescanningSceneSource : public SceneSource {
 public:
  explicit RescanningSceneSource(ContentFolder& folder) : folder_(folder) {}

  // Known names answer at once; an unknown one costs one new index of the folder.
  bool Has(const std::string& name) const override;
  // The folder reads the scene's file at every build, so a file saved on disk shows at its next load.
  std::unique_ptr<Scene> Build(const std::string& name, std::string& error) override;

 private:
  ContentFolder& folder_;
};

}  // namespace askisi
