// The askisi executable: the subcommands live in the askisi_commands library; this file adds the
// SDL window and offscreen renderer when the build has them, and the page's start in a browser build.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/AskisiApp.h"
#include "app/commands/SceneFileWatcher.h"
#if ASKISI_HAVE_SDL
#include "engine/backend/sdl/SdlAssetDecoder.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInputField.h"
#endif

#if ASKISI_WEB_PAGE
#include <emscripten.h>

#include <SDL.h>
#include <sqlite3.h>

#include "app/commands/CommandLine.h"
#include "app/commands/RunnerSession.h"
#include "engine/backend/sdl/Hyphenator.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/backend/sdl/WebAccessibility.h"
#include "engine/core/Log.h"
#include "engine/scenefile/StateDump.h"
#include "engine/ui/UiSystem.h"
#include "game/ScormBridge.h"

namespace {

// SQLite's own file layer, but its files come without the shared-memory calls (version 1 file
// methods). Without them SQLite cannot enter write-ahead-log mode and keeps its rollback journal:
// the browser's copy of the data folder is taken file by file, and one database file with no log
// beside it is always a whole, committed database whenever it is copied (docs/web.md says more).
sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs rollbackOnlyVfs;
std::map<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>> rollbackOnlyMethods;

int OpenRollbackOnly(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  const int rc = baseVfs->xOpen(baseVfs, name, file, flags, outFlags);
  if (rc == SQLITE_OK && file->pMethods) {
    auto& methods = rollbackOnlyMethods[file->pMethods];
    if (!methods) {
      methods = std::make_unique<sqlite3_io_methods>(*file->pMethods);
      methods->iVersion = 1;
    }
    file->pMethods = methods.get();
  }
  return rc;
}

void UseRollbackJournal() {
  sqlite3_initialize();
  baseVfs = sqlite3_vfs_find(nullptr);
  if (!baseVfs) return;
  rollbackOnlyVfs = *baseVfs;
  rollbackOnlyVfs.zName = "askisi-web";
  rollbackOnlyVfs.xOpen = OpenRollbackOnly;
  sqlite3_vfs_register(&rollbackOnlyVfs, 1);
}

// Tells the page (web/askisi-pre.js) something; the page may not have the hook, then nothing happens.
void PageMessage(const char* what, const std::string& text) {
  EM_ASM(
      {
        if (Module.askisiMessage) Module.askisiMessage(UTF8ToString($0), UTF8ToString($1));
      },
      what, text.c_str());
}

askisi::Engine* pageEngine = nullptr;

// `play` in a page: everything lives on the heap, since main returns while the page keeps calling
// the frame callback.
int PlayInPage(const askisi::CommandLine& cl) {
  UseRollbackJournal();
  auto* session = new askisi::RunnerSession;
  std::string error;
  if (!session->Open(askisi::OptionsOf(cl), error)) {
    PageMessage("error", "askisi: " + error);
    return 2;
  }
  // Launched by a learning platform: its learner and kept progress before the first scene.
  askisi::StartScormBridge();
  if (!session->LoadStart(error)) {
    PageMessage("error", "askisi: cannot load the start scene '" + cl.start + "':\n" + error);
    return 2;
  }
  pageEngine = &session->GetEngine();
  if (!session->StartupWarning().empty()) PageMessage("warning", session->StartupWarning());
  askisi::Log::SetEcho(true);
  askisi::PlayerOptions player;
  player.width = cl.width;
  player.height = cl.height;
  player.onTyping = [](bool typing) { PageMessage("typing", typing ? "1" : "0"); };
  player.afterFrame = [](int frames) {
    if (frames == 1) PageMessage("first-frame", "");
    askisi::WebAccessibilityAfterFrame(*pageEngine);
  };
  int code = askisi::RunSdlPlayer(session->GetEngine(), player, &error);
  if (code != 0) PageMessage("error", error);
  return code;
}

}  // namespace

// The state dump of the running game as JSON text (the scene, every object's fields, the preference
// store, the log), for the browser tests and for looking into a page from the browser's console.
// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_web_state() {
  static std::string text;
  text = pageEngine ? askisi::DumpState(*pageEngine).dump() : "null";
  return text.c_str();
}

// Where the UI object at that root path is on the screen, as JSON {x, y, width, height} in the
// engine's pixels (y up from the bottom of the canvas), or null when there is none; for the browser
// tests, which tap and drag where a learner would. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_web_rect(const char* path) {
  static std::string text;
  text = "null";
  askisi::SceneObject* object = pageEngine ? pageEngine->FindByPath(path) : nullptr;
  if (auto* rect = object ? object->GetComponent<askisi::UiRect>() : nullptr) {
    askisi::Rect2 r = askisi::ScreenRectOf(*rect);
    text = askisi::Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}.dump();
  }
  return text.c_str();
}

// How the page lays out a text: its lines as drawn at `pixelSize` wrapped to `wrapWidth` pixels,
// the widest line's width, and each word with a '-' at every syllable break the Greek patterns
// give. JSON {lines, width, words, patterns}; for the browser tests, which hold long Greek words to
// the same syllable breaks as the desktop. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_web_layout(const char* utf8, int pixelSize,
                                                              int wrapWidth) {
  static std::string text;
  const std::string input = utf8 ? utf8 : "";
  askisi::Json words = askisi::Json::array();
  askisi::Hyphenator hyphenator;
  size_t from = 0;
  while (from < input.size()) {
    size_t end = input.find_first_of(" \n", from);
    if (end == std::string::npos) end = input.size();
    const std::string word = input.substr(from, end - from);
    std::string marked;
    size_t at = 0;
    for (size_t b : hyphenator.Breaks(word).breaks) {
      marked += word.substr(at, b - at) + "-";
      at = b;
    }
    if (!word.empty()) words.push_back(marked + word.substr(at));
    from = end + 1;
  }
  // A renderer of its own on a small surface: measuring draws nothing.
  askisi::Json lines = askisi::Json::array();
  int width = 0;
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface)) {
      {
        askisi::TextCache cache(sdl, askisi::DefaultFontDirectories());
        askisi::TextCache::Request r;
        r.text = &input;
        r.pixelSize = pixelSize;
        r.wrapWidth = wrapWidth;
        askisi::TextCache::Layout layout = cache.Measure(r);
        for (const std::string& line : layout.lines)
          lines.push_back(line);
        width = layout.width;
      }
      SDL_DestroyRenderer(sdl);
    }
    SDL_FreeSurface(surface);
  }
  text = askisi::Json{{"lines", lines}, {"width", width}, {"words", words}, {"patterns", hyphenator.File()}}
             .dump();
  return text.c_str();
}

// Text typed into the page's own text box (a phone's keyboard), given to the game as typed text.
extern "C" EMSCRIPTEN_KEEPALIVE void askisi_web_type(const char* utf8) {
  askisi::QueueTypedText(utf8);
}
// 8: Backspace, 13: Return, as the page's text box reports them.
extern "C" EMSCRIPTEN_KEEPALIVE void askisi_web_key(int code) {
  if (code == 8) askisi::QueueKeyTap(askisi::TypedKey::Backspace);
  if (code == 13) askisi::QueueKeyTap(askisi::TypedKey::Return);
}
#endif

#if ASKISI_HAVE_SDL && !ASKISI_WEB_PAGE
namespace {
// When the program began, for `askisi play --timings`'s time to the first frame.
std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();

// With $ASKISI_PLAY_STATE naming a file, the player writes there, after each frame that changed it,
// the scene in play, the selected object, whether a text field has the focus and the selected
// field's text, so that a script
// driving the window (tests/player/xvfb-play.sh) waits for what each key or click did instead of for
// a time. The file is replaced whole, so a reader never sees half of it.
struct PlayState {
  explicit PlayState(std::string file) : file(std::move(file)) {}
  void After(askisi::Engine& engine) {
    const askisi::EventSystem* events = askisi::EventSystem::Current();
    const askisi::SceneObject* selected = events ? events->Selected() : nullptr;
    const askisi::TextInputField* field =
        selected ? selected->GetComponent<askisi::TextInputField>() : nullptr;
    std::string text = "scene " + engine.SceneName() + "\nselected " + (selected ? selected->Path() : "") +
                       "\ntyping " + (typing ? "1" : "0") + "\ntext " + (field ? field->text : "") + "\n";
    if (text == written) return;
    // Written beside and renamed, but not flushed to the disk: a frame must not wait for the disk,
    // and the file matters only while the player runs.
    const std::string temp = file + ".part";
    std::ofstream(temp, std::ios::binary | std::ios::trunc) << text;
    if (std::rename(temp.c_str(), file.c_str()) == 0) written = text;
  }
  std::string file, written;
  bool typing = false;
};
}  // namespace
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#if ASKISI_WEB_PAGE
  // The page's texts are Greek, so are its dates (day first), whatever language the browser has.
  setenv("LC_TIME", "el_GR.UTF-8", 1);
  askisi::CommandLine cl;
  std::string error;
  if (askisi::ParseCommandLine(args, cl, error) && cl.command == "play") return PlayInPage(cl);
  // The page only plays: the other commands stay out of its wasm (the node build has them all).
  PageMessage("error",
              "askisi: the page only plays (" + (error.empty() ? "not play: " + cl.command : error) + ")");
  return 2;
#else
  askisi::Backends backends;
#if ASKISI_HAVE_SDL
  // `askisi check` decodes every picture and sound whole with the libraries the game plays them with.
  askisi::SetAssetDecoderMaker(askisi::MakeSdlAssetDecoder);
  backends.play = [](askisi::Engine& engine, const askisi::CommandLine& cl, std::string& error) {
    askisi::PlayerOptions options;
    options.width = cl.width;
    options.height = cl.height;
    options.maxFrames = cl.frames;
    options.vsync = options.pace = !cl.noVsync;
    options.printTimings = cl.timings;
    options.started = g_started;
    // A scene file or a template of the scene in play saved in an editor shows at once: the
    // watcher looks twice a second, a sleeping player wakes for it.
    options.afterStep = askisi::ReloadWhenSaved;
    options.wakeEvery = 0.5;
    if (const char* stateFile = std::getenv("ASKISI_PLAY_STATE")) {
      auto state = std::make_shared<PlayState>(stateFile);
      options.afterStep = [state](askisi::Engine& e) {
        askisi::ReloadWhenSaved(e);
        state->After(e);
      };
      options.onTyping = [state](bool typing) { state->typing = typing; };
    }
    return askisi::RunSdlPlayer(engine, options, &error);
  };
  backends.shot = [](askisi::Engine& engine, const askisi::CommandLine& cl, const std::string& path) {
    std::string error;
    if (!askisi::RenderShot(engine, cl.width, cl.height, path, error) && error.empty())
      error = "nothing was written";
    return error;
  };
#endif
  return askisi::RunAskisi(args, backends, std::cout, std::cerr);
#endif
}
