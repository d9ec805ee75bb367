// The checker loads each scene file as the game would, with the folder as the asset resolver, and
// then looks at the loaded scene for wiring that cannot work.
#include "engine/scenefile/ContentCheck.h"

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
                              "event " + std::to_string(i) + ": " + call.call +
                                  " on its own object runs this list again without end"});
        }
      }
    return true;
  });
}

}  // namespace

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
      if (r.scene) FindSelfWiring(*r.scene, label, problems);
      if (r.scene) RunSceneChecks(*r.scene, label, dir, problems);
    }
    AssetResolver::SetCurrent(previous);
  }
  for (auto& p : problems) {
    p.file = EscapeControlCharacters(p.file);
    p.place = EscapeControlCharacters(p.place);
    p.message = EscapeControlCharacters(p.message);
  }
  return problems;
}

}  // namespace askisi
