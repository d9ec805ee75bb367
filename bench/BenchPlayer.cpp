// Player figures at 1280×720 on the offscreen renderer, with the engine set up exactly as `askisi
// play` and `askisi shot` set it up (registry, data directory, preference store, content folder):
// frames per second (one step and one drawn frame per iteration) of every screen the README shows,
// in the state its screenshot shows (mid-play, a piece in flight, the input window open), and the
// time from nothing to the start menu's first drawn frame. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/commands/RunnerSession.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "bench/OffscreenTarget.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

using namespace askisi;

namespace {

namespace fs = std::filesystem;

const std::string kSource = ASKISI_SOURCE_DIR;

// The screens of docs/screenshots/, made by the scripts the screenshot test uses.
struct Screen {
  const char* name;
  const char* start;
  const char* script;  // under tests/player/shots/, or ""
};
const Screen kScreens[] = {
    {"menu", "CS_StartMenu", ""},
    {"matching-picture-word", "MP_PictureWord", "MP_PictureWord.script"},
    {"matching-text-text", "MP_TextText", "MP_TextText.script"},
    {"matching-picture-sound", "MP_PictureSound", "MP_PictureSound.script"},
    {"matching-picture-picture", "MP_PicturePicture", "MP_PicturePicture.script"},
    {"matching-choices", "MP_Choices", "MP_Choices.script"},
    {"dragdrop-sorting", "DD_Sorting", "DD_Sorting.script"},
    {"dragdrop-words-under-pictures", "DD_WordsUnderPictures", "DD_WordsUnderPictures.script"},
    {"records-review", "RC_NameEntry", "RC_Review.script"},
    {"highscores-input-window", "HS_HighScores", "HS_HighScores.script"},
};

// A data directory of its own, removed at the end.
struct TempData {
  fs::path path;
  TempData() {
    std::string pattern = (fs::temp_directory_path() / "askisi-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempData() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

SessionOptions Options(const std::string& start, const fs::path& data) {
  SessionOptions o;
  o.content = kSource + "/content";
  o.start = start;
  o.data = data.string();
  o.seed = 1;
  return o;
}

// Objects that draw something (an image or a text) in the scene as it stands.
int Drawn(Engine& engine) {
  int n = 0;
  engine.ForEachObject([&](SceneObject* o) {
    if (o->ActiveInHierarchy() && (o->GetComponent<Image>() || o->GetComponent<TextLabel>())) ++n;
    return true;
  });
  return n;
}

// Brings the session to the screen's state: its start scene, then its script.
bool Prepare(RunnerSession& session, const Screen& s, const fs::path& data, std::string& error) {
  if (!session.Open(Options(s.start, data), error) || !session.LoadStart(error)) return false;
  if (!*s.script) return true;
  std::ifstream in(kSource + "/tests/player/shots/" + s.script);
  std::stringstream text;
  text << in.rdbuf();
  ParsedScript parsed = ParseScript(text.str());
  std::ostringstream quiet;
  if (!parsed.ok || ScriptRunner(session.GetEngine(), s.script, quiet, quiet).Run(parsed.commands) != 0) {
    error = std::string(s.script) + " does not run: " + parsed.error.message + quiet.str();
    return false;
  }
  return true;
}

// One frame of play a frame: the step (input, components, routines) and the drawing. The screen
// keeps running, so clocks tick and animations move as they would in the window.
void BM_ScreenFrame(benchmark::State& state, const Screen* screen) {
  TempData data;
  RunnerSession session;
  std::string error;
  if (!Prepare(session, *screen, data.path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine& engine = session.GetEngine();
  OffscreenTarget target;
  for (auto _ : state) {
    engine.Step(1.0f / 60);
    target.Frame(engine);
  }
  state.SetLabel(engine.SceneName());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = Drawn(engine);
}

// From nothing to the menu's first frame: the session as `askisi play` opens it (types, data
// directory, preference store on SQLite, content index, UI), CS_StartMenu loaded and started, one
// step, and a renderer that starts with no font, picture or text loaded. The data directory
// stays between iterations, as it does between two starts of the game.
void BM_StartToMenuFirstFrame(benchmark::State& state) {
  TempData data;
  for (auto _ : state) {
    RunnerSession session;
    std::string error;
    if (!session.Open(Options("CS_StartMenu", data.path), error) || !session.LoadStart(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    session.GetEngine().Step(0);
    OffscreenTarget target;
    target.Frame(session.GetEngine());
  }
}
BENCHMARK(BM_StartToMenuFirstFrame)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const Screen& s : kScreens)
    benchmark::RegisterBenchmark((std::string("BM_ScreenFrame/") + s.name).c_str(), BM_ScreenFrame, &s)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

#endif

BENCHMARK_MAIN();
