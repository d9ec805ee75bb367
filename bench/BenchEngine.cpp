// Engine figures: the frame step of scenes of 10, 1,000 and 100,000 objects (a tenth with a frame
// step), the frame step of a UI of 16 to 10,000 buttons (also with the mouse resting on one, held
// down on one, and moving), scene-file loads of the same sizes, a scene switch away from a large
// scene, and preference store sets and gets. Prints figures; asserts nothing.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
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

// A UI like the peers' load: buttons (an image, a button, a Greek label) in rows under an overlay
// canvas, with an event system; headless, so the figure is the engine's own work per frame.
std::unique_ptr<Scene> ButtonScene(int buttons) {
  auto scene = std::make_unique<Scene>("Buttons");
  auto es = std::make_unique<SceneObject>("EventSystem");
  es->AddComponent<EventSystem>();
  scene->Adopt(std::move(es));
  auto canvasObject = std::make_unique<SceneObject>("Canvas", true);
  canvasObject->GetUiRect()->SetAnchors({0, 0, 1, 1});
  canvasObject->GetUiRect()->sizeDelta = {0, 0};
  canvasObject->AddComponent<Canvas>()->referenceSize = {1280, 720};
  SceneObject* canvas = scene->Adopt(std::move(canvasObject));
  const char* words[] = {"μήλο", "σπίτι", "γάτα", "σκύλος"};
  for (int i = 0; i < buttons; ++i) {
    auto b = std::make_unique<SceneObject>("B" + std::to_string(i), true);
    UiRect* r = b->GetUiRect();
    r->SetAnchors({0, 1, 0, 1});
    r->pivot = {0, 1};
    r->anchoredPosition = {10.0f + static_cast<float>(i % 100) * 12,
                           -60.0f - static_cast<float>(i / 100) * 6};
    r->sizeDelta = {10, 5};
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    SceneObject* button = scene->Adopt(std::move(b), canvas);
    auto t = std::make_unique<SceneObject>("Text", true);
    t->GetUiRect()->SetAnchors({0, 0, 1, 1});
    t->GetUiRect()->sizeDelta = {-2, -2};
    t->AddComponent<TextLabel>()->text = std::string(words[i % 4]) + " " + std::to_string(i + 1);
    scene->Adopt(std::move(t), button);
  }
  return scene;
}

// An engine with the UI installed showing `buttons` buttons.
struct ButtonFrame {
  explicit ButtonFrame(int buttons) {
    RegisterAllTypes();
    InstallUi(engine);
    engine.InstallScene(ButtonScene(buttons));
  }
  Engine engine;
};

void BM_ButtonsFrameStep(benchmark::State& state) {
  ButtonFrame frame(static_cast<int>(state.range(0)));
  Engine& engine = frame.engine;
  engine.Step(1.0f / 60);
  for (auto _ : state)
    engine.Step(1.0f / 60);
  state.counters["buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ButtonsFrameStep)->Arg(16)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same UI with the mouse over one button, resting, then moving from button to button: what
// the hover (the hit test under the pointer and the buttons' looks) adds to a frame.
Vec2 ButtonCentre(int i) {
  // ButtonScene's grid on a 1280 x 720 screen: 12 apart in x, 6 in y, from the top-left corner.
  return {10.0f + static_cast<float>(i % 100) * 12 + 5, 720.0f - 60 - static_cast<float>(i / 100) * 6 - 2.5f};
}

// The mouse resting on one button, or held down on it (then the press and the hover are under one
// point).
void BM_HoverStill(benchmark::State& state, bool pressed) {
  const int buttons = static_cast<int>(state.range(0));
  ButtonFrame frame(buttons);
  Engine& engine = frame.engine;
  const int over = buttons / 2 + 50;
  engine.input.SetMousePosition(ButtonCentre(over));
  if (pressed) engine.input.SetMouseButton(0, true);
  engine.Step(1.0f / 60);
  SceneObject* under = engine.FindByPath("Canvas/B" + std::to_string(over));
  const SelectionState expected = pressed ? SelectionState::Pressed : SelectionState::Highlighted;
  if (!under || under->GetComponent<Button>()->state != expected) {
    state.SkipWithError("the button under the mouse does not show it");
    return;
  }
  for (auto _ : state)
    engine.Step(1.0f / 60);
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK_CAPTURE(BM_HoverStill, resting, false)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HoverStill, pressed, true)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_HoverMoving(benchmark::State& state) {
  const int buttons = static_cast<int>(state.range(0));
  ButtonFrame frame(buttons);
  Engine& engine = frame.engine;
  engine.Step(1.0f / 60);
  int at = 0;
  for (auto _ : state) {
    // A new button each frame, spread over the grid (37 is prime to 10,000).
    at = (at + 37) % buttons;
    engine.input.SetMousePosition(ButtonCentre(at));
    engine.Step(1.0f / 60);
  }
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(BM_HoverMoving)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Leaving a scene of that many buttons for a small one: the switch itself, up to the new scene's
// start steps (what a player waits for before the new scene's first frame), then one frame.
void BM_SceneSwitch(benchmark::State& state) {
  RegisterAllTypes();
  Engine engine;
  InstallUi(engine);
  for (auto _ : state) {
    state.PauseTiming();
    engine.InstallScene(ButtonScene(static_cast<int>(state.range(0))));
    engine.Step(1.0f / 60);
    std::unique_ptr<Scene> next = ButtonScene(16);
    state.ResumeTiming();
    engine.InstallScene(std::move(next));
    state.PauseTiming();
    engine.Step(1.0f / 60);
    state.ResumeTiming();
  }
  state.counters["old buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneSwitch)->Arg(10000)->Unit(benchmark::kMillisecond);

// Freeing a scene of that many buttons (an image and a label each) with nothing else in memory:
// each image and label leaves its kind's list of instances.
void BM_SceneTeardown(benchmark::State& state) {
  RegisterAllTypes();
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Scene> scene = ButtonScene(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    scene.reset();
  }
  state.counters["buttons"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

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
