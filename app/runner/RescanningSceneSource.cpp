// Scene lookups that index the content folder again on a miss.
#include "app/runner/RescanningSceneSource.h"

#include "engine/scenefile/ContentFolder.h"

namespace askisi {

bool RescanningSceneSource::Has(const std::string& name) const {
  if (folder_.Has(name)) return true;
  folder_.Rescan();
  return folder_.Has(name);
}

std::unique_ptr<Scene> RescanningSceneSource::Build(const std::string& name, std::string& error) {
  return folder_.Build(name, error);
}

}  // namespace askisi
