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
  void Finish();
  bool missedThisQuestion_ = false;
  askisi::ExerciseStart start_;
};
