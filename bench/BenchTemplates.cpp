// Scene templates at sizes a teacher would never write but a mistake or a hostile file can: a
// fan-out (each level placing the next twice, 2^levels leaves, refused past the loader's depth and
// count limits) and override tables of many entries naming objects that exist or do not. Each case
// writes its files into a content folder of its own and times ContentFolder::Load. Prints figures;
// asserts nothing.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "game/GameTypes.h"

using namespace askisi;

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path root;
  Folder() {
    root = fs::temp_directory_path() / ("askisi-bench-templates-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
};

// Times the load of `scene`; the counters say what the last load gave.
void LoadEach(benchmark::State& state, const Folder& folder, const std::string& scene) {
  Engine engine;
  ContentFolder content(folder.root);
  SceneLoadResult r;
  for (auto _ : state) {
    r = content.Load(scene);
    benchmark::DoNotOptimize(r.scene);
  }
  state.counters["objects"] = r.scene ? static_cast<double>(r.scene->ObjectCount()) : 0;
  state.counters["errors"] = static_cast<double>(r.errors.size());
}

// Level k places level k+1 twice; the last level is one object.
void BM_TemplateFanOut(benchmark::State& state) {
  RegisterAllTypes();
  const int levels = static_cast<int>(state.range(0));
  Folder folder;
  for (int k = 0; k < levels; ++k) {
    const std::string next = R"({"template": "F)" + std::to_string(k + 1) + R"(.scene.json"})";
    folder.Write("F" + std::to_string(k) + ".scene.json",
                 R"({"scene": "F)" + std::to_string(k) + R"(", "objects": [{"name": "L", "children": [)" +
                     next + ", " + next + "]}]}");
  }
  folder.Write("F" + std::to_string(levels) + ".scene.json",
               R"({"scene": "Leaf", "objects": [{"name": "Leaf"}]})");
  LoadEach(state, folder, "F0");
}
BENCHMARK(BM_TemplateFanOut)->Arg(10)->Arg(14)->Arg(16)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// A template of n objects and a scene that overrides n of them: by name (`exist`) or naming
// objects the template does not have (each a problem with its line:column).
void Overrides(benchmark::State& state, bool exist) {
  RegisterAllTypes();
  const int n = static_cast<int>(state.range(0));
  Folder folder;
  std::string objects, overrides;
  for (int i = 0; i < n; ++i) {
    objects += std::string(i ? ",\n" : "") + R"({"name": "O)" + std::to_string(i) + R"(", "tag": "t"})";
    overrides +=
        std::string(i ? ",\n" : "") + R"("O)" + std::to_string(i) + (exist ? "" : "x") + R"(": {"tag": "u"})";
  }
  folder.Write("T.scene.json", R"({"scene": "T", "objects": [)" + objects + "]}");
  folder.Write("S.scene.json", R"({"scene": "S", "objects": [{"template": "T.scene.json", "overrides": {)" +
                                   overrides + "}}]}");
  LoadEach(state, folder, "S");
}
void BM_OverridesOfExistingObjects(benchmark::State& state) {
  Overrides(state, true);
}
void BM_OverridesOfMissingObjects(benchmark::State& state) {
  Overrides(state, false);
}
BENCHMARK(BM_OverridesOfExistingObjects)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverridesOfMissingObjects)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
