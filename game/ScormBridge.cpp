// See ScormBridge.h. The page's script holds the platform's session; this file only hands it what
// the game's learning events say, as JSON, and reads back what the platform gave at the start.
#include "game/ScormBridge.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Value.h"
#include "engine/storage/PreferenceStore.h"
#include "game/matching/ZRBGameController.h"
#include "game/records/LearningEvents.h"

namespace askisi {
namespace {

// The stored learner name, as the name entry writes it and the results rows read it.
constexpr const char* kLearnerNameKey = "tutorialTextKeyName";

// The page's script is JavaScript, which clang-format would space as C++ ("!= =").
// clang-format off
EM_JS(int, askisi_scorm_connected, (), {
  var s = typeof window != "undefined" ? window.askisiScorm : null;
  return s && s.version ? 1 : 0;
});

// Copies one of the page's texts ("learner" or "stars") into `buffer`; returns its length in
// bytes, so a caller with too small a buffer asks again.
EM_JS(int, askisi_scorm_text, (const char* what, char* buffer, int size), {
  var s = window.askisiScorm;
  var which = UTF8ToString(what);
  var text = "";
  if (s && which == "learner") text = s.learnerGiven || "";
  else if (s && s.savedStars) text = s.savedStars();
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});

EM_JS(void, askisi_scorm_tell, (const char* kind, const char* json), {
  var s = window.askisiScorm;
  if (s && s.event) s.event(UTF8ToString(kind), JSON.parse(UTF8ToString(json)));
});
// clang-format on

std::string PageText(const char* what) {
  std::string text(256, '\0');
  int n = askisi_scorm_text(what, text.data(), int(text.size()));
  if (n >= int(text.size())) {
    text.assign(size_t(n) + 1, '\0');
    n = askisi_scorm_text(what, text.data(), int(text.size()));
  }
  text.resize(size_t(n));
  return text;
}

void Tell(const char* kind, const Json& data) {
  askisi_scorm_tell(kind, data.dump(-1, ' ', true).c_str());
}

class ScormListener : public LearningListener {
 public:
  void Started(const ExerciseInfo& e) override {
    Json maxScore = e.maxScore ? Json(*e.maxScore) : Json();
    Tell("started", {{"scene", e.scene}, {"title", e.title}, {"maxScore", maxScore}});
  }
  void Answered(const AnswerInfo& a) override {
    Tell("answered", {{"scene", a.scene},
                      {"interaction", a.interaction},
                      {"type", a.type},
                      {"prompt", a.prompt},
                      {"response", a.response},
                      {"correctResponse", a.correctResponse},
                      {"correct", a.correct},
                      {"latency", a.latency}});
  }
  void Ended(const ResultRow& row) override {
    Json r = {{"exercise", row.exercise}, {"score", row.score},       {"mistakes", row.mistakes},
              {"level", row.level},       {"finished", row.finished}, {"seconds", row.seconds}};
    r["maxScore"] = row.maxScore ? Json(*row.maxScore) : Json();
    // The best stars of the exercise, as its end screen keeps them.
    const int32_t stars =
        PreferenceStore::Current().GetInt(Zorbel::ZRBGameController::StarsKey(row.exercise), 0);
    Tell("ended", {{"row", r}, {"stars", {{row.exercise, stars}}}});
  }
};

}  // namespace

void StartScormBridge() {
  if (!askisi_scorm_connected()) return;
  static ScormListener listener;
  static bool started = false;
  if (started) return;
  started = true;
  PreferenceStore& store = PreferenceStore::Current();
  const std::string given = PageText("learner");
  if (!given.empty()) store.SetString(kLearnerNameKey, given);
  const Json stars = Json::parse(PageText("stars"), nullptr, false);
  if (stars.is_object())
    for (const auto& [scene, count] : stars.items()) {
      if (!count.is_number_integer()) continue;
      const std::string key = Zorbel::ZRBGameController::StarsKey(scene);
      if (count.get<int32_t>() > store.GetInt(key, 0)) store.SetInt(key, count.get<int32_t>());
    }
  LearningEvents::Listen(&listener);
  Log::Info("the learning platform's session is told of every exercise (SCORM)");
}

}  // namespace askisi

#else

namespace askisi {
void StartScormBridge() {}
}  // namespace askisi

#endif
