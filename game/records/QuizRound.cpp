// QuizRound: every question reuses the same widgets, so a scene lays the quiz out once and lists
// its questions as data.
#include "game/records/QuizRound.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Placement.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "game/records/QuizEvents.h"
#include "game/records/ResultsTable.h"

namespace {
void SetAnswer(askisi::SceneObject& button, const std::string& text) {
  if (auto* label = button.GetComponentInChildren<askisi::TextLabel>(true)) label->text = text;
}

// Null for a missing button or one without an Image, so callers test the result before touching
// the colour.
askisi::Image* Face(askisi::SceneObject* button) {
  return button ? button->GetComponent<askisi::Image>() : nullptr;
}
}  // namespace

// Each pair is applied to the whole text in turn. The search resumes after the inserted value, so
// a value holding its own key cannot loop forever. With right 3 and total 5, "{right} / {total}"
// becomes "3 / 5".
std::string QuizRound::Fill(std::string text,
                            const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    const std::string key = "{" + name + "}";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

void QuizRound::OnStart() {
  start_.Mark();
  current = 0;
  rightFirstTry = 0;
  wrongAnswers = 0;
  finished = false;
  waiting = false;
  // The button's own colour is kept on the first start only; a later start could find it tinted
  // with rightColor and keep that instead.
  if (askisi::Image* face = Face(rightButton.get()); face && !rightColourKept_) {
    rightButtonColour_ = face->color;
    rightColourKept_ = true;
  }
  TellQuizStarted(*this);
  // A quiz without questions goes straight to its end panel, with a total of 0.
  if (questions.empty()) {
    Finish();
    return;
  }
  ShowQuestion();
}

void QuizRound::ShowQuestion() {
  missedThisQuestion_ = false;
  // Finish leaves current at questions.size(), so a call after the end changes no widget.
  if (current < 0 || current >= static_cast<int32_t>(questions.size())) return;
  const QuizQuestion& q = questions[static_cast<size_t>(current)];
  for (auto& o : hideOnQuestion)
    if (o) o->SetActive(false);
  if (correctionLabel) correctionLabel->text.clear();
  // Undoes the tint Wrong may have left, before the button carries the new answer.
  if (askisi::Image* face = Face(rightButton.get()); face && rightColourKept_)
    face->color = rightButtonColour_;
  if (promptLabel) promptLabel->text = q.prompt;
  if (pictureImage) {
    pictureImage->picture = q.picture;
    pictureImage->Owner().SetActive(q.picture != nullptr);
  }
  std::vector<askisi::SceneObject*> shown;
  if (rightButton) {
    SetAnswer(*rightButton, q.right);
    rightButton->SetActive(true);
    shown.push_back(rightButton.get());
  }
  // Wrong button i carries wrong answer i: with three buttons and two wrong answers, the third is
  // hidden and stays out of the shuffle.
  for (size_t i = 0; i < wrongButtons.size(); ++i) {
    if (!wrongButtons[i]) continue;
    const bool used = i < q.wrong.size();
    if (used) {
      SetAnswer(*wrongButtons[i], q.wrong[i]);
      shown.push_back(wrongButtons[i].get());
    }
    wrongButtons[i]->SetActive(used);
  }
  // A Fisher-Yates shuffle from the back: four buttons take three swaps. The size check also keeps
  // shown.size() - 1 from wrapping round when no button is shown.
  if (shuffleAnswers && shown.size() > 1) {
    // Each button in the drawn order goes to the last of their places in turn, so the shown
    // buttons end in that order whatever else shares their parent.
    for (size_t i = shown.size() - 1; i > 0; --i)
      std::swap(shown[i], shown[static_cast<size_t>(askisi::Random::Range(0, static_cast<int32_t>(i) + 1))]);
    int last = 0;
    for (auto* b : shown)
      last = std::max(last, b->GetPlacement().GetSiblingIndex());
    // With A, B, C at places 1 to 3 and C, A, B drawn, moving each to place 3 gives A B C, then B
    // C A, then C A B. A button under another parent stays put, as its index counts among other
    // siblings.
    for (auto* b : shown)
      if (b->Parent() == shown[0]->Parent()) b->GetPlacement().SetSiblingIndex(last);
  }
  if (progressLabel)
    progressLabel->text = Fill(
        progressText, {{"number", std::to_string(current + 1)}, {"total", std::to_string(questions.size())}});
}

void QuizRound::Right() {
  if (finished || waiting) return;
  // Told before MoveOn, because TellQuizAnswer reads the question at current, which Advance
  // changes.
  TellQuizAnswer(*this, true);
  // Two wrong answers and then the right one add 2 to wrongAnswers and nothing to rightFirstTry.
  if (!missedThisQuestion_) ++rightFirstTry;
  onRight.Invoke();
  MoveOn();
}

void QuizRound::Wrong() {
  if (finished || waiting) return;
  // Told before onWrong runs, since the answer given is read from the selection and a handler may
  // move it.
  TellQuizAnswer(*this, false);
  ++wrongAnswers;
  missedThisQuestion_ = true;
  onWrong.Invoke();
  if (showRightAfterWrong && current < static_cast<int32_t>(questions.size())) {
    const QuizQuestion& q = questions[static_cast<size_t>(current)];
    if (askisi::Image* face = Face(rightButton.get())) face->color = rightColor;
    if (correctionLabel) correctionLabel->text = Fill(correctionText, {{"right", q.right}});
  }
  if (advanceOnWrong) MoveOn();
}

// The answered question stays while its feedback shows, so the praise or the correction is
// never seen over the next question.
void QuizRound::MoveOn() {
  // Without a delay the next question replaces this one within the same call, so objects in
  // hideOnQuestion that onRight or onWrong just showed are hidden again at once.
  if (nextAfter <= 0) return Advance();
  waiting = true;
  AdvanceLater();
}

askisi::TimedRoutine QuizRound::AdvanceLater() {
  co_await askisi::WaitSeconds{nextAfter};
  // Cleared before Advance so that the next question takes answers; until then Right and Wrong
  // return early.
  waiting = false;
  Advance();
}

void QuizRound::Advance() {
  ++current;
  if (current >= static_cast<int32_t>(questions.size()))
    Finish();
  else
    ShowQuestion();
}

void QuizRound::Finish() {
  finished = true;
  current = static_cast<int32_t>(questions.size());
  for (auto& o : hideAtEnd)
    if (o) o->SetActive(false);
  if (resultLabel)
    resultLabel->text = Fill(resultText, {{"right", std::to_string(rightFirstTry)},
                                          {"wrong", std::to_string(wrongAnswers)},
                                          {"total", std::to_string(questions.size())}});
  if (endPanel) endPanel->SetActive(true);
  // The class records only here, so a quiz left midway adds no row from it.
  if (recordResults) {
    askisi::ResultsTable::Record(
        start_.Row(rightFirstTry, wrongAnswers, 1, true, static_cast<int32_t>(questions.size())));
  }
}

void QuizRound::Describe(askisi::TypeDescriber<QuizRound>& d) {
  d.Field("questions", &QuizRound::questions)
      .Field("promptLabel", &QuizRound::promptLabel)
      .Field("pictureImage", &QuizRound::pictureImage)
      .Field("rightButton", &QuizRound::rightButton)
      .Field("wrongButtons", &QuizRound::wrongButtons)
      .Field("shuffleAnswers", &QuizRound::shuffleAnswers)
      .Field("advanceOnWrong", &QuizRound::advanceOnWrong)
      .Field("showRightAfterWrong", &QuizRound::showRightAfterWrong)
      .Field("rightColor", &QuizRound::rightColor)
      .Field("correctionLabel", &QuizRound::correctionLabel)
      .Field("correctionText", &QuizRound::correctionText)
      .Field("nextAfter", &QuizRound::nextAfter)
      .Field("onRight", &QuizRound::onRight)
      .Field("onWrong", &QuizRound::onWrong)
      .Field("hideOnQuestion", &QuizRound::hideOnQuestion)
      .Field("progressLabel", &QuizRound::progressLabel)
      .Field("progressText", &QuizRound::progressText)
      .Field("hideAtEnd", &QuizRound::hideAtEnd)
      .Field("endPanel", &QuizRound::endPanel)
      .Field("resultLabel", &QuizRound::resultLabel)
      .Field("resultText", &QuizRound::resultText)
      .Field("current", &QuizRound::current)
      .Field("rightFirstTry", &QuizRound::rightFirstTry)
      .Field("wrongAnswers", &QuizRound::wrongAnswers)
      .Field("finished", &QuizRound::finished)
      .State("waiting", &QuizRound::waiting)
      .Field("recordResults", &QuizRound::recordResults)
      .Operation("Right", &QuizRound::Right)
      .Operation("Wrong", &QuizRound::Wrong)
      .Operation("ShowQuestion", &QuizRound::ShowQuestion);
}
