// The one place that wires a content folder into an engine, shared by the player, runner and tests.
#include "engine/scenefile/ContentInstall.h"

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

namespace askisi {

std::unique_ptr<ContentFolder> InstallContent(Engine& engine, const std::filesystem::path& contentDir) {
  auto folder = std::make_unique<ContentFolder>(contentDir);
  for (const auto& p : folder->IndexProblems())
    Log::Error(p.Text());
  for (const auto& f : folder->UnnamedFiles())
    Log::Warning(folder->Label(f) +
                 ": the scene name cannot be read, so the scene cannot be loaded "
                 "(askisi check names the problem)");
  engine.SetSceneSource(folder.get());
  AssetResolver::SetCurrent(folder.get());
  InstallUi(engine);
  return folder;
}

}  // namespace askisi
