// QuizEvents: Wrong carries no button, so the wrong answer given is read from the selection,
// which a click or a key's Submit moves to the button before its handler runs.
#include "game/records/QuizEvents.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/ui/EventSystem.h"
#include "game/records/LearningEvents.h"

namespace {

std::string AnswerOn(const askisi::SceneObject& button) {
  auto* label = button.GetComponentInChildren<askisi::TextLabel>(true);
  return label ? label->text : std::string();
}

std::string WrongGiven(const QuizRound& quiz) {
  askisi::EventSystem* es = askisi::EventSystem::Current();
  askisi::SceneObject* selected = es ? es->Selected() : nullptr;
  for (const auto& b : quiz.wrongButtons)
    if (b && b.get() == selected) return AnswerOn(*b);
  return "";
}

}  // namespace

void TellQuizStarted(const QuizRound& quiz) {
  if (!quiz.recordResults) return;
  askisi::LearningEvents::Started(
      askisi::LearningEvents::InPlay(static_cast<int32_t>(quiz.questions.size())));
}

void TellQuizAnswer(const QuizRound& quiz, bool right) {
  if (!quiz.recordResults || quiz.current < 0 || quiz.current >= static_cast<int32_t>(quiz.questions.size()))
    return;
  const QuizQuestion& q = quiz.questions[static_cast<size_t>(quiz.current)];
  askisi::AnswerInfo a;
  if (askisi::Engine* engine = askisi::Engine::CurrentOrNull()) a.scene = engine->SceneName();
  a.interaction = "question-" + askisi::FormatInt(quiz.current + 1);
  a.type = "choice";
  a.prompt = q.prompt;
  a.response = right ? q.right : WrongGiven(quiz);
  a.correctResponse = q.right;
  a.correct = right;
  askisi::LearningEvents::Answered(std::move(a));
}
