// libFuzzer target for the scene loader: any bytes give a scene or a list of errors, never a crash,
// and a loaded scene dumps to valid JSON. A text the streamed build takes is built from its
// document too, and the two must give the same objects and warnings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/scenefile/StateDump.h"
#include "tests/scenefile/SceneTestTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The engine's types plus the tests' one-field-of-each-kind types, and a real content folder so
  // that picture and sound paths go through the path checks and the header readers.
  static askisi::ContentFolder* folder = [] {
    scenetest::RegisterSceneTestTypes();
    auto* f = new askisi::ContentFolder(scenetest::DataDir() / "good");
    askisi::AssetResolver::SetCurrent(f);
    return f;
  }();
  (void)folder;

  std::vector<std::string> errors;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<askisi::Scene> scene = askisi::LoadSceneFromText(text, "fuzz.scene.json", errors);
  // Exactly one of the two: a scene, or the reasons there is none.
  if (!scene == errors.empty()) __builtin_trap();
  for (const auto& e : errors)
    (void)askisi::Json(e).dump();
  if (scene)
    for (askisi::SceneObject* root : scene->Roots())
      (void)askisi::DumpObject(*root).dump();

  askisi::SceneLoadResult streamed =
      askisi::LoadSceneText(text, "fuzz.scene.json", askisi::SceneBuild::StreamedOnly);
  if (streamed.scene) {
    askisi::SceneLoadResult document =
        askisi::LoadSceneText(text, "fuzz.scene.json", askisi::SceneBuild::DocumentOnly);
    if (!document.scene || document.warnings.size() != streamed.warnings.size() ||
        document.assetErrors.size() != streamed.assetErrors.size() ||
        document.scene->Roots().size() != streamed.scene->Roots().size())
      __builtin_trap();
    for (size_t i = 0; i < document.scene->Roots().size(); ++i)
      if (askisi::DumpObject(*document.scene->Roots()[i]) != askisi::DumpObject(*streamed.scene->Roots()[i]))
        __builtin_trap();
  }
  askisi::Log::Clear();
  return 0;
}
