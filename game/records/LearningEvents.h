// LearningEvents: what the learner does in an exercise, told to whoever listens (a record store's
// sender, a learning platform's run-time) as it happens: an exercise starts, an answer is judged,
// the exercise ends with its results row. The game's exercise components tell; nothing here
// knows who listens, and a listener never changes how the game plays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/records/ResultsTable.h"

namespace askisi {

struct ExerciseInfo {
  std::string scene;  // the scene's name
  std::string title;  // the exercise's name for people (Greek); the scene's name when none is known
  std::optional<int32_t> maxScore;  // the most points it gives, when it is known
  friend bool operator==(const ExerciseInfo&, const ExerciseInfo&) = default;
};

struct AnswerInfo {
  std::string scene;
  // Names the question within its exercise, the same on every run ("pair-3", "question-2",
  // "piece-apple"): letters, digits, '-' and '_' only.
  std::string interaction;
  std::string type;             // "matching" (two things put together) or "choice" (one answer of several)
  std::string prompt;           // what was asked: the first card, the question, the piece
  std::string response;         // what the learner gave: the second card, the answer, the panel
  std::string correctResponse;  // what was right ("" when any accepted answer is right)
  bool correct = false;
  // Real seconds from the exercise's start or the answer before to this one; a teller that
  // leaves it negative gets the time LearningEvents measured between its own events.
  double latency = -1;
  friend bool operator==(const AnswerInfo&, const AnswerInfo&) = default;
};

class LearningListener {
 public:
  virtual ~LearningListener() = default;
  virtual void Started(const ExerciseInfo&) {}
  virtual void Answered(const AnswerInfo&) {}
  virtual void Ended(const ResultRow&) {}
};

class LearningEvents {
 public:
  // Listeners are told in the order they were added; a listener may leave (or another be added)
  // while being told, which takes effect from the next event. A listener's exception is logged
  // as an error and the others are still told.
  static void Listen(LearningListener* listener);
  static void Forget(LearningListener* listener);

  static void Started(ExerciseInfo exercise);
  static void Answered(AnswerInfo answer);
  static void Ended(const ResultRow& row);

  // The exercise of the scene in play (its name and title) with that maximum score.
  static ExerciseInfo InPlay(std::optional<int32_t> maxScore);
  // The exercise started last and not yet ended (none before the first start or after an end).
  static const std::optional<ExerciseInfo>& Current();

  // An exercise's title, as the menu shows it: noted by whoever knows it (a package's title, the
  // menu), else the scene's own instruction line, else the scene's name.
  static void NoteTitle(const std::string& scene, const std::string& title);
  static std::string TitleOf(const std::string& scene);

  // An id made of letters, digits, '-' and '_' from any text (other characters become '-').
  static std::string IdPart(const std::string& text);

  // Forgets every listener, title and exercise (tests).
  static void Reset();
};

// A listener for the span of a scope.
class LearningSubscription {
 public:
  explicit LearningSubscription(LearningListener& l) : listener_(&l) { LearningEvents::Listen(listener_); }
  ~LearningSubscription() { LearningEvents::Forget(listener_); }
  LearningSubscription(const LearningSubscription&) = delete;
  LearningSubscription& operator=(const LearningSubscription&) = delete;

 private:
  LearningListener* listener_;
};

}  // namespace askisi
