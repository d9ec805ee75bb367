// The checker loads each scene file as the game would, with the folder as the asset resolver, and
// then looks at the loaded scene for wiring that cannot work.
#include "engine/scenefile/ContentCheck.h"

#include <algorithm>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/SceneChecks.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Button.h"

namespace askisi {
namespace {

std::function<AssetDecoder()>& DecoderMaker() {
  static std::function<AssetDecoder()> make;
  return make;
}

// Operations that run an event list of their own component: a call in that list to the same
// operation on the same object runs the list again, without end.
struct SelfFiring {
  const char* operation;
  const char* field;
  const EventList* (*events)(const Component& c);
};
const SelfFiring kSelfFiring[] = {
    {"Click", "onClick",
     [](const Component& c) -> const EventList* {
       auto* b = dynamic_cast<const Button*>(&c);
       return b ? &b->onClick : nullptr;
     }},
};

void FindSelfWiring(const Scene& scene, const std::string& file, std::vector<ContentProblem>& problems) {
  scene.Visit([&](SceneObject* o) {
    for (const auto& component : o->Components())
      for (const SelfFiring& row : kSelfFiring) {
        const EventList* events = row.events(*component);
        if (!events) continue;
        for (size_t i = 0; i < events->calls.size(); ++i) {
          const PersistentCall& call = events->calls[i];
          if (call.target.get() != o || !call.type || !call.operation ||
              call.operation->name != row.operation ||
              TypeRegistry::FindOn(*o, *call.type) != component.get())
            continue;
          problems.push_back({file,
                              "object '" + o->Path() + "', component " + component->Type()->name +
                                  ", field '" + row.field + "'",
                              "event " + std::to_string(i + 1) + ": " + call.call +
                                  " on its own object runs this list again without end"});
        }
      }
    return true;
  });
}

// A text setting that names a scene to open: by the name's convention, levelName, mainMenuLevelName,
// sceneName and the like.
bool NamesAScene(const FieldDesc& f) {
  if (f.kind != FieldKind::String || !f.IsSetting()) return false;
  auto endsWith = [&](const std::string& suffix) {
    return f.name.size() >= suffix.size() &&
           f.name.compare(f.name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return f.name == "levelName" || f.name == "sceneName" || endsWith("LevelName") || endsWith("SceneName");
}

// Every scene-name setting names a scene of the folder (an empty one opens nothing).
void FindUnknownSceneNames(const Scene& scene, const std::string& file, const SceneNameIndex& scenes,
                           std::vector<ContentProblem>& problems) {
  scene.Visit([&](SceneObject* o) {
    for (const auto& component : o->Components()) {
      const TypeDesc* type = component->Type();
      if (!type) continue;
      type->ForEachField([&](const FieldDesc& f) {
        if (type->FindField(f.name) != &f || !NamesAScene(f)) return;
        Json v = f.get(*component, DefaultValueContext());
        if (!v.is_string() || v.get<std::string>().empty()) return;
        const std::string name = v.get<std::string>();
        if (scenes.has(name)) return;
        problems.push_back(
            {file, "object '" + o->Path() + "', component " + type->name + ", field '" + f.name + "'",
             "'" + name + "' names no scene of the content folder" + DidYouMean(name, scenes.names())});
      });
    }
    return true;
  });
}

}  // namespace

void CheckLoadedScene(const Scene& scene, const std::string& file, const std::filesystem::path& root,
                      const SceneNameIndex& scenes, std::vector<ContentProblem>& problems) {
  FindSelfWiring(scene, file, problems);
  FindUnknownSceneNames(scene, file, scenes, problems);
  RunSceneChecks(scene, file, root, problems);
}

void SetAssetDecoderMaker(std::function<AssetDecoder()> make) {
  DecoderMaker() = std::move(make);
}

std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir) {
  return CheckContent(dir, DecoderMaker() ? DecoderMaker()() : AssetDecoder{});
}

std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir, const AssetDecoder& decoder) {
  ContentFolder folder(dir);
  folder.CheckAssetsFully(decoder);
  std::vector<ContentProblem> problems = folder.IndexProblems();
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) {
    std::vector<std::filesystem::path> files = folder.SceneFiles();
    if (files.empty())
      problems.push_back({dir.generic_string(), "", "there are no scene files (*.scene.json) here"});

    const std::vector<std::string> names = folder.SceneNames();
    const SceneNameIndex scenes{
        [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); },
        [&] { return names; }};
    AssetResolver* previous = AssetResolver::Current();
    AssetResolver::SetCurrent(&folder);
    for (const auto& file : files) {
      // Each file on its own, not by scene name: a file whose name is unreadable or duplicated is
      // checked all the same.
      std::string label = folder.Label(file);
      SceneLoadResult r = LoadSceneFile(file, label);
      problems.insert(problems.end(), r.errors.begin(), r.errors.end());
      for (const auto& a : r.assetErrors)
        problems.push_back(a.AsProblem());
      problems.insert(problems.end(), r.warnings.begin(), r.warnings.end());
      if (r.scene) CheckLoadedScene(*r.scene, label, dir, scenes, problems);
    }
    AssetResolver::SetCurrent(previous);
  }
  for (auto& p : problems) {
    p.file = EscapeControlCharacters(p.file);
    p.at = EscapeControlCharacters(p.at);
    p.place = EscapeControlCharacters(p.place);
    p.message = EscapeControlCharacters(p.message);
  }
  return problems;
}

}  // namespace askisi
