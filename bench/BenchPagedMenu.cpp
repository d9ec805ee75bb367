// A paged menu of 1,000 and 10,000 buttons (a grid of eight a page, as the start menu's): a frame
// with nothing changed, and a frame that turns the page. Prints figures; asserts nothing.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PagedGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

using namespace askisi;

namespace {

// Builds the whole menu in memory: event system, canvas, grid with its pager, then two objects per
// button. The caller gets ownership of the scene, while `group` receives a plain pointer to a
// component inside it, usable only as long as that scene lives. Both benchmarks install the scene
// in an engine, step once untimed, then time further steps.
std::unique_ptr<Scene> PagedMenu(int buttons, PagedGroup** group) {
  auto scene = std::make_unique<Scene>("PagedMenu");
  auto es = std::make_unique<SceneObject>("EventSystem");
  es->AddComponent<EventSystem>();
  scene->Adopt(std::move(es));
  auto canvasObject = std::make_unique<SceneObject>("Canvas", true);
  canvasObject->GetUiRect()->SetAnchors({0, 0, 1, 1});
  canvasObject->GetUiRect()->sizeDelta = {0, 0};
  canvasObject->AddComponent<Canvas>()->referenceSize = {1280, 720};
  SceneObject* canvas = scene->Adopt(std::move(canvasObject));
  auto menuObject = std::make_unique<SceneObject>("Menu", true);
  menuObject->GetUiRect()->SetAnchors({0.1f, 0.2f, 0.9f, 0.9f});
  menuObject->GetUiRect()->sizeDelta = {0, 0};
  GridLayout* grid = menuObject->AddComponent<GridLayout>();
  grid->cellSize = {300, 120};
  grid->spacing = {16, 16};
  // Four columns and a page size of 8 give two rows a page.
  grid->columns = 4;
  *group = menuObject->AddComponent<PagedGroup>();
  (*group)->pageSize = 8;
  // Adopt takes over the moved-from pointer, so the raw pointer it returns serves as parent from
  // here on.
  SceneObject* menu = scene->Adopt(std::move(menuObject), canvas);
  for (int i = 0; i < buttons; ++i) {
    // Names count from 0 and labels from 1: Exercise0 reads "Άσκηση 1".
    auto b = std::make_unique<SceneObject>("Exercise" + std::to_string(i), true);
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    SceneObject* button = scene->Adopt(std::move(b), menu);
    auto t = std::make_unique<SceneObject>("Text", true);
    t->GetUiRect()->SetAnchors({0, 0, 1, 1});
    t->GetUiRect()->sizeDelta = {-8, -8};
    t->AddComponent<TextLabel>()->text = "Άσκηση " + std::to_string(i + 1);
    scene->Adopt(std::move(t), button);
  }
  return scene;
}

void BM_PagedMenuFrame(benchmark::State& state) {
  RegisterAllTypes();
  Engine engine;
  InstallUi(engine);
  PagedGroup* group = nullptr;
  engine.InstallScene(PagedMenu(static_cast<int>(state.range(0)), &group));
  // This first step stays outside the loop, so first-frame work is not in the figure.
  engine.Step(1.0f / 60);
  for (auto _ : state)
    engine.Step(1.0f / 60);
  state.counters["buttons"] = static_cast<double>(state.range(0));
  // kIsRate divides the iterations by the measured time; with one step each, that is frames per
  // second.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The argument reaches range(0) as the button count: 125 or 1,250 pages of eight.
BENCHMARK(BM_PagedMenuFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PagedMenuTurnPage(benchmark::State& state) {
  RegisterAllTypes();
  Engine engine;
  InstallUi(engine);
  PagedGroup* group = nullptr;
  engine.InstallScene(PagedMenu(static_cast<int>(state.range(0)), &group));
  engine.Step(1.0f / 60);
  for (auto _ : state) {
    group->NextPage();
    // Wrapping before the step keeps the page changing on every iteration: on reaching page 125 of
    // 125, page 1 is requested before the frame runs.
    if (group->page == group->pageCount) group->ShowPage(1);
    engine.Step(1.0f / 60);
  }
  state.counters["buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PagedMenuTurnPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
