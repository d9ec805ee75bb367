// The page's calls for exercises made in the browser: the studio's preview and saving, and the
// exercises a learner opens from a link or a file. Each takes exercise data as JSON text and
// answers JSON text ({"ok": true, ...} or {"ok": false, "error": "…"}), valid until the next call.
#if ASKISI_WEB_PAGE
#include <emscripten.h>

#include <string>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "game/authoring/ExerciseData.h"
#include "game/authoring/UserExercises.h"

namespace {

std::string answer;

const char* Answer(const askisi::Json& j) {
  answer = j.dump();
  return answer.c_str();
}

const char* Refused(const std::string& why) {
  return Answer({{"ok", false}, {"error", why}});
}

// The content folder the game plays from (the one the page started it with).
std::filesystem::path Content() {
  auto* folder = dynamic_cast<askisi::ContentFolder*>(askisi::AssetResolver::Current());
  return folder ? folder->Root() : std::filesystem::path("/content");
}

// A scene loaded from the page, between frames: the player may be asleep (nothing moved on the
// screen it had), and an event is what wakes it, so that the new scene starts moving at once.
void WakePlayer() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

// The data as JSON, or why not.
bool ParseText(const char* text, askisi::Json& j, std::string& error) {
  try {
    j = askisi::Json::parse(text ? text : "");
    return true;
  } catch (const askisi::Json::parse_error&) {
    error = "Τα δεδομένα της άσκησης δεν είναι JSON.";
    return false;
  }
}

}  // namespace

// The scene the data makes (for looking into it); nothing is kept or loaded.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_make_exercise(const char* dataJson) {
  askisi::Json j;
  std::string error;
  if (!ParseText(dataJson, j, error)) return Refused(error);
  askisi::MadeExercise made = askisi::MakeExerciseFromJson(j, askisi::kPreviewExerciseScene, Content());
  if (!made.scene) return Refused(made.error);
  return Answer({{"ok", true}, {"scene", *made.scene}});
}

// Plays the data at once as the preview's scene (held in memory only).
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_preview_exercise(const char* dataJson) {
  askisi::Json j;
  std::string error;
  if (!ParseText(dataJson, j, error)) return Refused(error);
  if (std::string why = askisi::SetPreviewExercise(j, Content()); !why.empty()) return Refused(why);
  askisi::Engine* engine = askisi::Engine::CurrentOrNull();
  if (!engine) return Refused("Το παιχνίδι δεν έχει ξεκινήσει ακόμη.");
  if (!engine->LoadSceneNow(askisi::kPreviewExerciseScene, &error)) return Refused(error);
  WakePlayer();
  return Answer({{"ok", true}, {"scene", askisi::kPreviewExerciseScene}});
}

// Keeps the exercise among the learner's own (in the data folder, which the page stores).
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_add_exercise(const char* dataJson) {
  askisi::Json j;
  std::string error;
  if (!ParseText(dataJson, j, error)) return Refused(error);
  askisi::AddedExercise added = askisi::AddUserExercise(j, Content());
  if (!added.error.empty()) return Refused(added.error);
  return Answer({{"ok", true}, {"scene", added.scene}, {"title", added.title}, {"existed", added.existed}});
}

// The kinds of exercise with their columns, for the studio's form.
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_exercise_kinds() {
  askisi::Json kinds = askisi::Json::array();
  for (const askisi::ExerciseKind& k : askisi::ExerciseKinds()) {
    askisi::Json columns = askisi::Json::array();
    for (size_t c = 0; c < k.columns.size(); ++c)
      columns.push_back({{"name", askisi::GreekColumnName(k, c)},
                         {"required", k.columns[c].required},
                         {"picture", k.Picture(c)},
                         {"sound", k.Sound(c)}});
    kinds.push_back({{"kind", k.name},
                     {"name", k.greekName},
                     {"columns", columns},
                     {"more", *k.moreColumns != 0},
                     {"clock", k.Matching()},
                     {"instruction", k.instruction}});
  }
  return Answer({{"ok", true},
                 {"kinds", kinds},
                 {"maxRows", askisi::kMaxExerciseRows},
                 {"maxText", askisi::kMaxExerciseText}});
}

// Opens a scene (a kept exercise, «Δικές μου ασκήσεις»).
extern "C" EMSCRIPTEN_KEEPALIVE const char* askisi_open_scene(const char* scene) {
  askisi::Engine* engine = askisi::Engine::CurrentOrNull();
  std::string error;
  if (!engine) return Refused("Το παιχνίδι δεν έχει ξεκινήσει ακόμη.");
  if (!engine->LoadSceneNow(scene ? scene : "", &error)) return Refused(error);
  WakePlayer();
  return Answer({{"ok", true}, {"scene", engine->SceneName()}});
}
#endif
