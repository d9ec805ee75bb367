// Scene-file load against the JSON parse of the same file, in one run: a content folder holding a
// scene of 100,000 objects (buttons, each a tinted picture, a Button and a Greek label on a child,
// as the peers' load draws them). Each iteration reads and parses the file with nlohmann alone,
// then loads it through the content folder (read, parse while building, set the values, resolve
// the pictures); the counters give both times and their ratio. A second case also installs the
// loaded scene in an engine with the UI (creation, enable and start steps: what a player waits
// for before its first frame). A third makes the same scene in code, the floor under any loader.
// Prints figures; asserts nothing.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

using namespace askisi;

namespace {

namespace fs = std::filesystem;

const char* const kWords[] = {"μήλο", "σπίτι", "γάτα", "σκύλος", "ήλιος", "νερό", "βιβλίο", "δέντρο"};

Json TopLeft(double x, double y, double w, double h) {
  return {{"anchors", {0, 1, 0, 1}}, {"pivot", {0, 1}}, {"position", {x, -y}}, {"size", {w, h}}};
}

// `objects` objects in all: half buttons, half their labels, under one canvas.
std::string ButtonScene(int objects) {
  Json buttons = Json::array();
  const int n = objects / 2, columns = 50;
  for (int i = 0; i < n; ++i) {
    const int c = i % columns, r = i / columns;
    Json label{{"type", "TextLabel"},
               {"text", std::string(kWords[i % 8]) + " " + std::to_string(i + 1)},
               {"fontSize", 20},
               {"color", "#1A1A1A"},
               {"alignment", "Left"}};
    buttons.push_back({{"name", "B" + std::to_string(i)},
                       {"rect", TopLeft(10 + c * 25.2, 60 + r * 40, 19.0, 34)},
                       {"components", Json::array({Json{{"type", "Image"},
                                                        {"picture", "common/pictures/ui/button.png"},
                                                        {"color", "#F2F2F2"}},
                                                   Json{{"type", "Button"}}})},
                       {"children", Json::array({Json{{"name", "Text"},
                                                      {"rect",
                                                       {{"anchors", {0, 0, 1, 1}},
                                                        {"pivot", {0.5, 0.5}},
                                                        {"position", {0, 0}},
                                                        {"size", {-12, -12}}}},
                                                      {"components", Json::array({label})}}})}});
  }
  Json scene{{"scene", "PERF_load"},
             {"objects", Json::array({Json{{"name", "Canvas"},
                                           {"rect", {{"anchors", {0, 0, 1, 1}}, {"size", {0, 0}}}},
                                           {"components", Json::array({Json{{"type", "Canvas"}}})},
                                           {"children", std::move(buttons)}}})}};
  return scene.dump(1);
}

// A content folder of its own under the temporary folder, removed at the end.
struct LoadFolder {
  fs::path root;
  explicit LoadFolder(int objects) {
    root = fs::temp_directory_path() / ("askisi-bench-load-" + std::to_string(::getpid()));
    fs::create_directories(root / "common/pictures/ui");
    fs::copy_file(fs::path(ASKISI_SOURCE_DIR) / "content/common/pictures/ui/button.png",
                  root / "common/pictures/ui/button.png", fs::copy_options::overwrite_existing);
    std::ofstream(root / "PERF_load.scene.json") << ButtonScene(objects);
  }
  ~LoadFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_LoadAgainstParse(benchmark::State& state) {
  RegisterAllTypes();
  LoadFolder folder(static_cast<int>(state.range(0)));
  const fs::path file = folder.root / "PERF_load.scene.json";
  Engine engine;
  double parseMs = 0, loadMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Json raw = Json::parse(ReadAllText(file.string(), kMaxSceneFileBytes));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw);
    // A fresh folder each time, as a started player has: no picture is known yet.
    ContentFolder content(folder.root);
    auto t2 = std::chrono::steady_clock::now();
    SceneLoadResult r = content.Load("PERF_load");
    auto t3 = std::chrono::steady_clock::now();
    if (!r.scene || !r.assetErrors.empty()) {
      state.SkipWithError("the generated scene did not load cleanly");
      break;
    }
    parseMs += Ms(t1 - t0);
    loadMs += Ms(t3 - t2);
    state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    state.PauseTiming();
    r.scene.reset();  // the teardown is not part of the load
    raw = Json();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["parse_ms"] = parseMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["load_per_parse"] = parseMs > 0 ? loadMs / parseMs : 0;
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadAgainstParse)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LoadAndInstallAgainstParse(benchmark::State& state) {
  RegisterAllTypes();
  LoadFolder folder(static_cast<int>(state.range(0)));
  const fs::path file = folder.root / "PERF_load.scene.json";
  Engine engine;
  InstallUi(engine);
  double parseMs = 0, loadMs = 0, installMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Json raw = Json::parse(ReadAllText(file.string(), kMaxSceneFileBytes));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw);
    ContentFolder content(folder.root);
    auto t2 = std::chrono::steady_clock::now();
    SceneLoadResult r = content.Load("PERF_load");
    auto t3 = std::chrono::steady_clock::now();
    if (!r.scene || !r.assetErrors.empty()) {
      state.SkipWithError("the generated scene did not load cleanly");
      break;
    }
    engine.InstallScene(std::move(r.scene));
    auto t4 = std::chrono::steady_clock::now();
    parseMs += Ms(t1 - t0);
    loadMs += Ms(t3 - t2);
    installMs += Ms(t4 - t3);
    state.SetIterationTime(std::chrono::duration<double>(t4 - t2).count());
    state.PauseTiming();
    // The teardown is not part of the load: an empty scene replaces it, and a step frees it.
    engine.InstallScene(std::make_unique<Scene>("empty"));
    engine.Step(0);
    raw = Json();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["parse_ms"] = parseMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["install_ms"] = installMs / n;
    state.counters["load_install_per_parse"] = parseMs > 0 ? (loadMs + installMs) / parseMs : 0;
  }
}
BENCHMARK(BM_LoadAndInstallAgainstParse)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The floor under any loader: the same scene made in code, with the values already typed (no text,
// no JSON), against the parse of its file. What a load costs beyond parse + build is the loader's.
void BM_BuildInCodeAgainstParse(benchmark::State& state) {
  RegisterAllTypes();
  LoadFolder folder(static_cast<int>(state.range(0)));
  const fs::path file = folder.root / "PERF_load.scene.json";
  const int n = static_cast<int>(state.range(0)) / 2, columns = 50;
  ContentFolder content(folder.root);
  const PictureRef picture = content.LoadPicture(Json("common/pictures/ui/button.png"));
  double parseMs = 0, buildMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Json raw = Json::parse(ReadAllText(file.string(), kMaxSceneFileBytes));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw);
    auto scene = std::make_unique<Scene>("PERF_load");
    scene->Reserve(static_cast<size_t>(2 * n + 1));
    SceneObject* canvas = scene->Adopt(std::make_unique<SceneObject>("Canvas", true));
    canvas->GetUiRect()->anchorMax = {1, 1};
    for (int i = 0; i < n; ++i) {
      const int c = i % columns, r = i / columns;
      SceneObject* b = scene->Adopt(std::make_unique<SceneObject>("B" + std::to_string(i), true), canvas);
      UiRect& br = *b->GetUiRect();
      br.anchorMin = {0, 1};
      br.anchorMax = {0, 1};
      br.pivot = {0, 1};
      br.anchoredPosition = {10 + c * 25.2f, -(60 + r * 40.0f)};
      br.sizeDelta = {19, 34};
      auto* image = b->AddComponent<Image>();
      image->picture = picture;
      image->color = {0.95f, 0.95f, 0.95f, 1};
      b->AddComponent<Button>();
      SceneObject* t = scene->Adopt(std::make_unique<SceneObject>("Text", true), b);
      UiRect& tr = *t->GetUiRect();
      tr.anchorMax = {1, 1};
      tr.sizeDelta = {-12, -12};
      auto* label = t->AddComponent<TextLabel>();
      label->text = std::string(kWords[i % 8]) + " " + std::to_string(i + 1);
      label->fontSize = 20;
      label->color = {0.1f, 0.1f, 0.1f, 1};
      label->alignment = TextAlignment::Left;
    }
    auto t2 = std::chrono::steady_clock::now();
    parseMs += Ms(t1 - t0);
    buildMs += Ms(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    state.PauseTiming();
    scene.reset();
    raw = Json();
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations > 0) {
    state.counters["parse_ms"] = parseMs / iterations;
    state.counters["build_ms"] = buildMs / iterations;
    state.counters["build_per_parse"] = parseMs > 0 ? buildMs / parseMs : 0;
  }
}
BENCHMARK(BM_BuildInCodeAgainstParse)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
