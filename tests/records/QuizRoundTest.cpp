// QuizRound: answers in a random order on the same buttons, unused wrong buttons hidden, a quiz
// with no questions ending at once, and the placeholders of the texts.
#include "game/records/QuizRound.h"

#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/ui/TextLabel.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

// Plays QuizRound in a small scene built in code and checks what a player would see after each
// answer. InstallQuiz has to come first in a test: installing the scene runs the start steps, so
// the first question is already showing when it returns. The tests then drive the round by calling
// Right() and Wrong() directly, and read the outcome from the quiz's fields and from scene objects
// found by name. The placeholder test needs no scene and calls Fill on its own.
class QuizRoundTest : public RecordsTest {
 protected:
  // A prompt, a picture, an answer list with a right and two wrong buttons, and an end panel.
  void InstallQuiz(std::vector<QuizQuestion> questions) {
    // The lambda moves out of `questions`, which it holds by reference, so it can run just once;
    // Install calls it once, before the creation steps.
    Install([&](askisi::Scene& s) {
      auto* prompt = Add(s, "Prompt")->AddComponent<askisi::TextLabel>();
      auto* picture = Add(s, "Picture")->AddComponent<askisi::Image>();
      askisi::SceneObject* answers = Add(s, "Answers");
      askisi::SceneObject* buttons[3];
      const char* names[3] = {"Right", "Wrong", "Wrong2"};
      for (int i = 0; i < 3; ++i) {
        buttons[i] = Add(s, names[i], answers);
        Add(s, "Text", buttons[i])->AddComponent<askisi::TextLabel>();
      }
      askisi::SceneObject* end = Add(s, "End");
      // Hidden from the start, so a later check that End is active proves the quiz showed it.
      end->SetActive(false);
      auto* result = Add(s, "Result", end)->AddComponent<askisi::TextLabel>();
      auto* quiz = Add(s, "Quiz", nullptr, false)->AddComponent<QuizRound>();
      quiz->questions = std::move(questions);
      quiz->promptLabel = prompt;
      quiz->pictureImage = picture;
      quiz->rightButton = buttons[0];
      quiz->wrongButtons = {buttons[1], buttons[2]};
      quiz->hideAtEnd = {answers};
      quiz->endPanel = end;
      quiz->resultLabel = result;
      quiz->resultText = "{right} / {total}, {wrong}";
    });
  }
  QuizRound& Quiz() { return *engine.Find("Quiz")->GetComponent<QuizRound>(); }
  askisi::SceneObject& Button(const std::string& name) { return *engine.FindByPath("Answers/" + name); }
  std::string TextOf(const std::string& name) {
    return Button(name).GetComponentInChildren<askisi::TextLabel>(true)->text;
  }
};

QuizQuestion Question(const std::string& prompt, std::vector<std::string> wrong, bool withPicture = false) {
  QuizQuestion q;
  q.prompt = prompt;
  // The prompt is part of the right answer, so each question's text differs: prompt "3" gives
  // "σωστό 3", and a label left over from the question before would be noticed.
  q.right = "σωστό " + prompt;
  q.wrong = std::move(wrong);
  if (withPicture) {
    auto p = std::make_shared<askisi::Picture>();
    p->name = "μήλο";
    q.picture = p;
  }
  return q;
}

TEST_F(QuizRoundTest, TheRightAnswerTakesEveryPlaceOverTheQuestions) {
  // A fixed seed makes the shuffles repeatable. With even odds, twelve unseeded draws would miss
  // one of the three places in about 2 runs of 100.
  askisi::Random::Seed(7);
  std::vector<QuizQuestion> questions;
  for (int i = 0; i < 12; ++i)
    questions.push_back(Question(std::to_string(i), {"α", "β"}));
  InstallQuiz(questions);
  std::set<int> places;
  for (int i = 0; i < 12; ++i) {
    // The right text stays on the object named Right; what changes from question to question is
    // that object's place among its siblings.
    EXPECT_EQ(TextOf("Right"), "σωστό " + std::to_string(i));
    places.insert(Button("Right").GetPlacement().GetSiblingIndex());
    // The three buttons keep three different places.
    std::set<int> all{Button("Right").GetPlacement().GetSiblingIndex(),
                      Button("Wrong").GetPlacement().GetSiblingIndex(),
                      Button("Wrong2").GetPlacement().GetSiblingIndex()};
    // A set drops duplicates, so a size of 3 means that no two buttons share a place.
    EXPECT_EQ(all.size(), 3u);
    Quiz().Right();
  }
  EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(Quiz().finished);
}

TEST_F(QuizRoundTest, WrongButtonsBeyondTheQuestionsWrongAnswersAreHiddenAndThePictureFollows) {
  // One, two and three wrong answers against two wrong buttons: fewer, equal and more.
  InstallQuiz({Question("a", {"x"}, true), Question("b", {"x", "y"}), Question("c", {"x", "y", "z"})});
  EXPECT_TRUE(Button("Wrong").ActiveSelf());
  EXPECT_FALSE(Button("Wrong2").ActiveSelf());
  EXPECT_TRUE(engine.FindByPath("Picture")->ActiveSelf());
  Quiz().Wrong();
  EXPECT_EQ(Quiz().current, 0) << "a wrong answer leaves the question";
  Quiz().Right();
  EXPECT_TRUE(Button("Wrong2").ActiveSelf());
  // "x" and "y" add up to 2 bytes whichever button holds which, so the check does not depend on
  // their order.
  EXPECT_EQ(TextOf("Wrong2").size() + TextOf("Wrong").size(), 2u);
  EXPECT_FALSE(engine.FindByPath("Picture")->ActiveSelf()) << "no picture for this question";
  Quiz().Right();
  // A third wrong answer has no button: the two there show two of them.
  EXPECT_TRUE(Button("Wrong").ActiveSelf() && Button("Wrong2").ActiveSelf());
  Quiz().Right();
  // Right() was called three times, yet {right} is 2: question "a" had a wrong answer first and
  // does not count. The total is 3 and the wrong answers 1.
  EXPECT_EQ(engine.FindByPath("End/Result")->GetComponent<askisi::TextLabel>()->text, "2 / 3, 1");
  EXPECT_FALSE(engine.FindByPath("Answers")->ActiveSelf());
  EXPECT_TRUE(engine.FindByPath("End")->ActiveSelf());
  Quiz().Right();
  Quiz().Wrong();
  EXPECT_EQ(Quiz().wrongAnswers, 1) << "answers after the end change nothing";
}

TEST_F(QuizRoundTest, AQuizWithoutQuestionsEndsAtOnce) {
  InstallQuiz({});
  EXPECT_TRUE(Quiz().finished);
  EXPECT_TRUE(engine.FindByPath("End")->ActiveSelf());
  EXPECT_EQ(engine.FindByPath("End/Result")->GetComponent<askisi::TextLabel>()->text, "0 / 0, 0");
}

TEST(QuizRoundFill, ReplacesEveryNamedPlaceholderAndLeavesOtherBraces) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{right} από {total}", "6 από 8"},
      {"{right}{right}", "66"},
      {"{other} {right", "{other} {right"},
      {"", ""},
  };
  // Both values are offered for every text. An unknown name and a brace that is not closed stay as
  // they are.
  for (const Case& c : cases)
    EXPECT_EQ(QuizRound::Fill(c.text, {{"right", "6"}, {"total", "8"}}), c.expected) << c.text;
  // A value that contains its own placeholder is not replaced again.
  EXPECT_EQ(QuizRound::Fill("{a}", {{"a", "{a}{a}"}}), "{a}{a}");
}

}  // namespace
}  // namespace records_test
