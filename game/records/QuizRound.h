// QuizRound: a quiz of several questions asked one after another on the same prompt, picture and
// answer buttons; the end panel shows how it went.
//   QuizQuestion  one question: its prompt, an optional picture, the right answer, the wrong ones
//   QuizRound     the component: the scene wires its answer buttons to Right and Wrong
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/records/ResultsTable.h"

struct QuizQuestion {
  std::string prompt;
  askisi::PictureRef picture;  // none: the picture's object is hidden for this question
  std::string right;
  std::vector<std::string> wrong;

  static void Describe(askisi::RecordDescriber<QuizQuestion>& d) {
    d.Name("QuizQuestion")
        .Field("prompt", &QuizQuestion::prompt)
        .Field("picture", &QuizQuestion::picture)
        .Field("right", &QuizQuestion::right)
        .Field("wrong", &QuizQuestion::wrong);
  }
};

class QuizRound : public askisi::Component {
 public:
  std::vector<QuizQuestion> questions;
  askisi::Ref<askisi::TextLabel> promptLabel;
  askisi::Ref<askisi::Image> pictureImage;
  // The answer buttons; the first text label under each shows its answer. Wrong buttons beyond a
  // question's wrong answers are hidden for that question.
  askisi::Ref<askisi::SceneObject> rightButton;
  std::vector<askisi::Ref<askisi::SceneObject>> wrongButtons;
  // Put the answer buttons in a random order for every question (their sibling order, which a
  // layout group on their parent follows).
  bool shuffleAnswers = true;
  // A wrong answer moves on to the next question too; by default the learner tries again.
  bool advanceOnWrong = false;
  // After a wrong answer the right one is shown: its button in rightColor and correctionLabel
  // with correctionText ({right}: the right answer), so the learner sees it and picks it (or,
  // with advanceOnWrong, goes on to the next question).
  bool showRightAfterWrong = false;
  askisi::Color rightColor{0.18f, 0.49f, 0.2f, 1};
  askisi::Ref<askisi::TextLabel> correctionLabel;
  std::string correctionText = "{right}";
  // Seconds the answered question stays on screen (its feedback shown) before the next one;
  // answers meanwhile are not taken. 0: the next question at once.
  float nextAfter = 0;
  // Run when an answer is taken (not while a question waits to move on): the feedback panels,
  // sounds and counters of the scene.
  askisi::EventList onRight;
  askisi::EventList onWrong;
  // Hidden whenever a question is shown (the feedback of the one before).
  std::vector<askisi::Ref<askisi::SceneObject>> hideOnQuestion;
  // Shown as "{number} / {total}" while the quiz runs; may be unset.
  askisi::Ref<askisi::TextLabel> progressLabel;
  std::string progressText = "{number} / {total}";
  // Hidden when the last question is answered (the prompt, picture and answers, as the scene
  // chooses); then endPanel is shown and resultLabel gets resultText.
  std::vector<askisi::Ref<askisi::SceneObject>> hideAtEnd;
  askisi::Ref<askisi::SceneObject> endPanel;
  askisi::Ref<askisi::TextLabel> resultLabel;
  // {right}: questions answered right at the first try, {wrong}: wrong answers given,
  // {total}: questions asked.
  std::string resultText = "{right} / {total}";
  // With recordResults the last question's answer adds a row to the results table of the data
  // directory (score: answered right at the first try; mistakes: wrong answers).
  bool recordResults = false;

  int32_t current = 0;
  int32_t rightFirstTry = 0;
  int32_t wrongAnswers = 0;
  bool finished = false;
  bool waiting = false;  // answered, the next question not shown yet

  void OnStart() override;
  // The learner chose the right answer: on to the next question, or to the end panel.
  void Right();
  // The learner chose a wrong answer: counted, and the question stays (unless advanceOnWrong).
  void Wrong();
  // Shows question `current` on the prompt, picture and buttons.
  void ShowQuestion();

  static void Describe(askisi::TypeDescriber<QuizRound>& d);

  // Replaces every {name} of the table in text; other braces stay as written.
  static std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

 private:
  void Advance();
  void MoveOn();
  askisi::TimedRoutine AdvanceLater();
  void Finish();
  bool missedThisQuestion_ = false;
  bool rightColourKept_ = false;
  askisi::Color rightButtonColour_;
  askisi::ExerciseStart start_;
};
