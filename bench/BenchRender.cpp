// Renderer figures at 1280×720 on the software renderer (what `askisi shot` uses, and the slowest
// path a phone without a GPU driver would take): frames per second of a busy scene built in code
// and of the busiest shipped scene, and the time from nothing to the menu's first drawn frame.
// Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "bench/OffscreenTarget.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"

using namespace askisi;

namespace {

const std::string kContent = std::string(ASKISI_SOURCE_DIR) + "/content";

PictureRef Pic(const std::string& relative) {
  auto p = std::make_shared<Picture>();
  p->path = relative;
  p->file = kContent + "/common/" + relative;
  p->name = std::filesystem::path(relative).stem().string();
  return p;
}

SceneObject* Rect(Engine& e, SceneObject* parent, Vec2 pos, Vec2 size) {
  SceneObject* o = e.CreateUiObject("o", parent);
  o->GetUiRect()->anchoredPosition = pos;
  o->GetUiRect()->sizeDelta = size;
  return o;
}

TextLabel* Text(Engine& e, SceneObject* parent, const std::string& text, float size, Vec2 pos, Vec2 box) {
  TextLabel* t = Rect(e, parent, pos, box)->AddComponent<TextLabel>();
  t->text = text;
  t->fontSize = size;
  t->color = {0.1f, 0.1f, 0.1f, 1};
  return t;
}

// A matching board at its busiest: background, header texts, a draining timer bar, sixteen pair
// cards with pictures and words (one pulsing, one flashing red), and a scrolled list of results.
void BuildBusyScene(Engine& e, Image*& timerBar, TextLabel*& timerText) {
  SceneObject* canvas = e.CreateUiObject("Canvas");
  canvas->AddComponent<Canvas>()->referenceSize = {1280, 720};
  Rect(e, canvas, {0, 0}, {1280, 720})->AddComponent<Image>()->color = {0.95f, 0.94f, 0.9f, 1};
  Text(e, canvas, "Επίπεδο 3", 36, {0, 320}, {400, 50});
  Text(e, canvas, "<b>Βαθμολογία:</b> <color=#2E7D32>120</color>", 28, {-450, 320}, {360, 50})->richText =
      true;
  timerText = Text(e, canvas, "60", 28, {450, 330}, {200, 40});
  timerBar = Rect(e, canvas, {450, 300}, {360, 24})->AddComponent<Image>();
  timerBar->picture = Pic("pictures/ui/bar.png");
  timerBar->color = {0.9f, 0.3f, 0.3f, 1};
  const char* words[] = {"μήλο",   "μπανάνα", "πορτοκάλι", "κεράσι",
                         "αχλάδι", "σταφύλι", "κύκλος",    "τετράγωνο"};
  const char* pictures[] = {"fruit/μήλο",   "fruit/μπανάνα", "fruit/πορτοκάλι", "fruit/κεράσι",
                            "fruit/αχλάδι", "fruit/σταφύλι", "shapes/κύκλος",   "shapes/τετράγωνο"};
  for (int i = 0; i < 16; ++i) {
    Vec2 pos{-540.0f + (i % 4) * 150, 180.0f - (i / 4) * 150};
    SceneObject* card = Rect(e, canvas, pos, {136, 136});
    Image* back = card->AddComponent<Image>();
    back->picture = Pic("pictures/ui/button.png");
    back->color = {0.3f, 0.55f, 0.85f, 1};
    Animator* anim = card->AddComponent<Animator>();
    anim->states = {"PairIdle", "PairSelected", "PairWrong"};
    anim->Play(i == 5 ? "PairSelected" : i == 9 ? "PairWrong" : "PairIdle");
    Image* pic = Rect(e, card, {0, 14}, {96, 96})->AddComponent<Image>();
    pic->picture = Pic(std::string("pictures/") + pictures[i % 8] + ".png");
    pic->preserveAspect = true;
    Text(e, card, words[i % 8], 20, {0, -52}, {130, 28})->color = {1, 1, 1, 1};
  }
  SceneObject* view = Rect(e, canvas, {360, -60}, {480, 480});
  view->AddComponent<Image>()->color = {1, 1, 1, 0.9f};
  view->AddComponent<ScrollView>();
  SceneObject* content = Rect(e, view, {0, -300}, {480, 1200});
  for (int i = 0; i < 30; ++i)
    Text(e, content,
         "Γιώργος — 12/05 10:3" + std::to_string(i % 10) + " — <b>" + std::to_string(100 - i) + "</b>", 22,
         {0, 580.0f - i * 40}, {460, 36})
        ->richText = true;
  e.RunPendingStarts();
}

void BM_DrawBusyScene(benchmark::State& state) {
  Log::Clear();
  RegisterAllTypes();
  Engine engine;
  InstallUi(engine);
  Image* bar = nullptr;
  TextLabel* timer = nullptr;
  BuildBusyScene(engine, bar, timer);
  OffscreenTarget target;
  int frame = 0;
  for (auto _ : state) {
    // A live frame: the bar drains every frame and the seconds label changes once a second.
    bar->fillAmount = 1.0f - (frame % 3600) / 3600.0f;
    if (frame % 60 == 0) timer->text = std::to_string(60 - (frame / 60) % 60);
    ++frame;
    engine.Step(1.0f / 60);
    target.Frame(engine);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["texts"] = static_cast<double>(target.renderer->Texts().Size());
}
BENCHMARK(BM_DrawBusyScene)->Unit(benchmark::kMillisecond);

// The shipped scene that draws the most (objects carrying an image or a text), frame after frame.
void BM_DrawBusiestShippedScene(benchmark::State& state) {
  Log::Clear();
  RegisterAllTypes();
  std::string busiest;
  size_t most = 0;
  {
    Engine probe;
    InstallUi(probe);
    ContentFolder folder(kContent);
    AssetResolver::SetCurrent(&folder);
    probe.SetSceneSource(&folder);
    for (const std::string& name : folder.SceneNames()) {
      if (!probe.LoadSceneNow(name)) continue;
      size_t drawn = 0;
      probe.ForEachObject([&](SceneObject* o) {
        drawn += o->GetComponent<Image>() || o->GetComponent<TextLabel>();
        return true;
      });
      if (drawn > most) {
        most = drawn;
        busiest = name;
      }
    }
  }
  if (busiest.empty()) {
    state.SkipWithError("no shipped scene loads");
    return;
  }
  Engine engine;
  InstallUi(engine);
  engine.screenSize = {1280, 720};
  ContentFolder folder(kContent);
  AssetResolver::SetCurrent(&folder);
  engine.SetSceneSource(&folder);
  engine.LoadSceneNow(busiest);
  OffscreenTarget target;
  for (auto _ : state) {
    engine.Step(1.0f / 60);
    target.Frame(engine);
  }
  state.SetLabel(busiest);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = static_cast<double>(most);
}
BENCHMARK(BM_DrawBusiestShippedScene)->Unit(benchmark::kMillisecond);

// From an empty process state to the menu's first frame on screen: engine, content index, scene
// load, first step, and a renderer that starts with no fonts, pictures or texts loaded. (A real
// window adds the display's own start-up on top.)
void BM_MenuFirstFrame(benchmark::State& state) {
  Log::Clear();
  RegisterAllTypes();
  for (auto _ : state) {
    Engine engine;
    InstallUi(engine);
    ContentFolder folder(kContent);
    AssetResolver::SetCurrent(&folder);
    engine.SetSceneSource(&folder);
    if (!engine.LoadSceneNow("CS_StartMenu")) {
      state.SkipWithError("CS_StartMenu does not load");
      return;
    }
    engine.Step(0);
    OffscreenTarget target;
    target.Frame(engine);
  }
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

#endif

BENCHMARK_MAIN();
