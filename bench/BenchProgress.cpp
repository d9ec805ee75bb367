// The progress screen opened on results tables of many learners and many rows: the shipped
// RC_Progress scene loaded and its first frame stepped, with the rows kept in memory (so the
// figure is the screen's own work, not SQLite's). Prints figures, including the process's peak
// resident memory; asserts nothing.
#include <sys/resource.h>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/records/ResultsTable.h"

using namespace askisi;

namespace {

// `rows` results shared among `learners` learners in turn, oldest first, a minute apart.
void KeepRows(int64_t learners, int64_t rows) {
  std::vector<ResultRow>& kept = ResultsTable::Kept();
  kept.clear();
  kept.reserve(static_cast<size_t>(rows));
  const char* exercises[] = {"MP_TextText", "MP_PictureWord", "RC_Quiz", "DD_Sorting"};
  for (int64_t i = 0; i < rows; ++i) {
    char started[32];
    const int64_t minute = i;
    std::snprintf(started, sizeof started, "2026-%02d-%02dT%02d:%02d:00+02:00",
                  static_cast<int>(1 + minute / 40000 % 12), static_cast<int>(1 + minute / 1440 % 28),
                  static_cast<int>(minute / 60 % 24), static_cast<int>(minute % 60));
    kept.push_back({"Μαθητής " + std::to_string(i % learners), exercises[i % 4], started, 40,
                    static_cast<int32_t>(i % 9), static_cast<int32_t>(i % 3), 1, i % 5 != 0, 8});
  }
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ProgressOpen(benchmark::State& state) {
  RegisterAllTypes();
  PreferenceStore store;  // in memory: the screen lists the rows kept in this process
  PreferenceStore::SetCurrent(&store);
  KeepRows(state.range(0), state.range(1));
  Engine engine;
  InstallUi(engine);
  auto content = InstallContent(engine, std::string(ASKISI_SOURCE_DIR) + "/content");
  for (auto _ : state) {
    engine.LoadSceneNow("RC_Progress");
    engine.Step(1.0f / 60);
    state.PauseTiming();
    engine.LoadSceneNow("CS_StartMenu");
    engine.Step(1.0f / 60);
    Log::Clear();
    state.ResumeTiming();
  }
  state.counters["learners"] = static_cast<double>(state.range(0));
  state.counters["rows"] = static_cast<double>(state.range(1));
  state.counters["peak MB"] = PeakMegabytes();
  content.reset();
  ResultsTable::Kept() = {};
  PreferenceStore::SetCurrent(nullptr);
}
BENCHMARK(BM_ProgressOpen)
    ->Args({10000, 10000})
    ->Args({100000, 100000})
    ->Args({1000000, 1000000})
    ->Args({30, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A frame of the open screen scrolled one chart and one row further each frame.
void BM_ProgressScrollFrame(benchmark::State& state) {
  RegisterAllTypes();
  PreferenceStore store;
  PreferenceStore::SetCurrent(&store);
  KeepRows(state.range(0), state.range(0));
  Engine engine;
  InstallUi(engine);
  auto content = InstallContent(engine, std::string(ASKISI_SOURCE_DIR) + "/content");
  engine.LoadSceneNow("RC_Progress");
  engine.Step(1.0f / 60);
  SceneObject* list = engine.FindByPath("Canvas/Progress/List/View/Content");
  SceneObject* charts = engine.FindByPath("Canvas/Progress/Charts/View/Content");
  float y = 0;
  for (auto _ : state) {
    y += 34;
    if (list) list->GetUiRect()->anchoredPosition.y = y;
    if (charts) charts->GetUiRect()->anchoredPosition.y = y * 184 / 34;
    engine.Step(1.0f / 60);
  }
  state.counters["learners"] = static_cast<double>(state.range(0));
  content.reset();
  ResultsTable::Kept() = {};
  PreferenceStore::SetCurrent(nullptr);
}
BENCHMARK(BM_ProgressScrollFrame)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
