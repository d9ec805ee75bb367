// Engine figures: the frame step of scenes of 10, 1,000 and 100,000 objects (a tenth with a frame
// step), scene-file loads of the same sizes, and preference store sets and gets. Prints figures; asserts
// nothing.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameTypes.h"

using namespace askisi;

namespace {
class Spinner : public Component {
 public:
  float angle = 0;
  void OnUpdate() override { angle += Engine::Current().clock.deltaTime; }
  static void Describe(TypeDescriber<Spinner>& d) { d.Field("angle", &Spinner::angle); }
};

// A flat-ish tree: rows of ten objects under a hundred parents, like a busy UI.
void BuildScene(Engine& engine, int objects) {
  std::vector<SceneObject*> parents;
  for (int i = 0; i < objects; ++i) {
    SceneObject* parent =
        parents.empty() || i % 10 == 0 ? nullptr : parents[static_cast<size_t>(i) % parents.size()];
    SceneObject* o = engine.CreateObject("o" + std::to_string(i), parent);
    if (i % 10 == 0) {
      o->AddComponent<Spinner>();
      if (parents.size() < 100) parents.push_back(o);
    }
  }
  engine.RunPendingStarts();
}

void BM_FrameStep(benchmark::State& state) {
  TypeRegistry::Get().Add<Spinner>("Bench.Spinner");
  Engine engine;
  BuildScene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state)
    engine.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameStep)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The text of a scene file of that many objects: rows of ten under a canvas, a tenth with a
// label, like a long list.
std::string SceneText(int objects) {
  Json rows = Json::array();
  for (int i = 0; i < objects; i += 10) {
    Json row{
        {"name", "Row" + std::to_string(i)},
        {"rect", {{"anchors", {0, 1, 1, 1}}, {"position", {0, -40.0 * (i / 10)}}, {"size", {0, 40}}}},
        {"components", Json::array({Json{{"type", "TextLabel"}, {"text", "Γραμμή " + std::to_string(i)}}})},
        {"children", Json::array()}};
    for (int k = 1; k < 10 && i + k < objects; ++k)
      row["children"].push_back({{"name", "Cell" + std::to_string(k)},
                                 {"rect", {{"position", {40.0 * k, 0}}, {"size", {40, 40}}}}});
    rows.push_back(row);
  }
  Json scene{{"scene", "Bench"},
             {"objects", Json::array({Json{{"name", "Canvas"},
                                           {"rect", {{"anchors", {0, 0, 1, 1}}, {"size", {0, 0}}}},
                                           {"components", Json::array({Json{{"type", "Canvas"}}})},
                                           {"children", rows}}})}};
  return scene.dump();
}

void BM_SceneLoad(benchmark::State& state) {
  RegisterAllTypes();
  std::string text = SceneText(static_cast<int>(state.range(0)));
  Engine engine;
  for (auto _ : state) {
    SceneLoadResult r = LoadSceneText(text, "bench.scene.json");
    if (!r.scene) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    engine.InstallScene(std::move(r.scene));
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneLoad)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::filesystem::path StoreFile() {
  auto dir = std::filesystem::temp_directory_path() / ("askisi-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / "prefs.sqlite";
}

void BM_PreferenceSet(benchmark::State& state) {
  auto file = StoreFile();
  {
    PreferenceStore store(file);
    int i = 0;
    for (auto _ : state) {
      store.SetFloat("key" + std::to_string(i % 100), static_cast<float>(i));
      ++i;
    }
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PreferenceSet)->Unit(benchmark::kMicrosecond);

void BM_PreferenceGet(benchmark::State& state) {
  auto file = StoreFile();
  {
    PreferenceStore store(file);
    for (int i = 0; i < 100; ++i)
      store.SetFloat("key" + std::to_string(i), static_cast<float>(i));
    int i = 0;
    float sum = 0;
    for (auto _ : state)
      sum += store.GetFloat("key" + std::to_string(i++ % 100));
    benchmark::DoNotOptimize(sum);
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_PreferenceGet)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
