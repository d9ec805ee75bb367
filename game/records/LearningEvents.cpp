// LearningEvents: one process-wide list, as there is one exercise in play at a time. The latency
// clock is the engine's unscaled time, so a paused game (time scale 0) still counts the learner's
// thinking, as a stopwatch beside the screen would.
#include "game/records/LearningEvents.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"

namespace askisi {
namespace {

struct State {
  std::vector<LearningListener*> listeners;
  std::map<std::string, std::string> titles;
  std::optional<ExerciseInfo> current;
  double lastEventAt = -1;  // the unscaled time of the last start or answer
};

State& S() {
  static State s;
  return s;
}

double ClockNow() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->clock.unscaledTime : 0;
}

template <class Call>
void Tell(const char* what, Call call) {
  const std::vector<LearningListener*> listeners = S().listeners;  // a copy: listeners may leave
  for (LearningListener* l : listeners) {
    if (std::find(S().listeners.begin(), S().listeners.end(), l) == S().listeners.end()) continue;
    try {
      call(*l);
    } catch (const std::exception& e) {
      Log::Error(std::string("A listener of the learning events failed on '") + what + "': " + e.what());
    }
  }
}

}  // namespace

void LearningEvents::Listen(LearningListener* listener) {
  if (!listener) return;
  auto& l = S().listeners;
  if (std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void LearningEvents::Forget(LearningListener* listener) {
  auto& l = S().listeners;
  l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void LearningEvents::Started(ExerciseInfo exercise) {
  if (exercise.title.empty()) exercise.title = TitleOf(exercise.scene);
  S().current = exercise;
  S().lastEventAt = ClockNow();
  Tell("started", [&](LearningListener& l) { l.Started(exercise); });
}

void LearningEvents::Answered(AnswerInfo answer) {
  const double now = ClockNow();
  if (answer.latency < 0) answer.latency = S().lastEventAt >= 0 ? std::max(0.0, now - S().lastEventAt) : 0;
  S().lastEventAt = now;
  Tell("answered", [&](LearningListener& l) { l.Answered(answer); });
}

void LearningEvents::Ended(const ResultRow& row) {
  S().current.reset();
  S().lastEventAt = -1;
  Tell("ended", [&](LearningListener& l) { l.Ended(row); });
}

ExerciseInfo LearningEvents::InPlay(std::optional<int32_t> maxScore) {
  ExerciseInfo info;
  if (Engine* engine = Engine::CurrentOrNull()) info.scene = engine->SceneName();
  info.title = TitleOf(info.scene);
  info.maxScore = maxScore;
  return info;
}

const std::optional<ExerciseInfo>& LearningEvents::Current() {
  return S().current;
}

void LearningEvents::NoteTitle(const std::string& scene, const std::string& title) {
  if (!scene.empty() && !title.empty()) S().titles[scene] = title;
}

std::string LearningEvents::TitleOf(const std::string& scene) {
  if (auto it = S().titles.find(scene); it != S().titles.end()) return it->second;
  Engine* engine = Engine::CurrentOrNull();
  if (engine && engine->SceneName() == scene) {
    // The line a scene tells the learner what to do, as the matching and sorting screens have it.
    for (const char* path : {"Canvas/Instruction", "Canvas/Title"}) {
      SceneObject* o = engine->FindByPath(path);
      auto* label = o ? o->GetComponent<TextLabel>() : nullptr;
      if (label && !label->text.empty()) return label->text;
    }
  }
  return scene;
}

std::string LearningEvents::IdPart(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain)
      out += static_cast<char>(c);
    else if (c < 0x80 || c >= 0xC0)  // one '-' a character, not a byte
      out += '-';
  }
  return out.empty() ? "-" : out;
}

void LearningEvents::Reset() {
  S() = State{};
}

}  // namespace askisi
