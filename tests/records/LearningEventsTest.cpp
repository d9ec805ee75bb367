// LearningEvents: what the shipped exercises tell as they are played through `askisi run`
// (start with the most points, each answer as the learner saw it, the end's row), and the
// listener list's own rules (leaving while told, a failing listener, measured latency).
#include "game/records/LearningEvents.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <variant>

#include <gtest/gtest.h>

#include "app/commands/AskisiApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "game/GameTypes.h"
#include "tests/storage/TempDir.h"

namespace {

using askisi::AnswerInfo;
using askisi::ExerciseInfo;
using askisi::LearningEvents;
using askisi::ResultRow;

using Event = std::variant<ExerciseInfo, AnswerInfo, ResultRow>;

// All three kinds of event go into one vector, as copies, so a test can check the order between
// kinds (start first, row last) and still read them after the run is over.
struct Recorder : askisi::LearningListener {
  std::vector<Event> events;
  void Started(const ExerciseInfo& e) override { events.emplace_back(e); }
  void Answered(const AnswerInfo& a) override { events.emplace_back(a); }
  void Ended(const ResultRow& r) override { events.emplace_back(r); }
  std::vector<AnswerInfo> Answers() const {
    std::vector<AnswerInfo> out;
    // get_if gives null for the other kinds, so starts and rows are passed over and the answers
    // keep the order they were told in.
    for (const Event& e : events)
      if (auto* a = std::get_if<AnswerInfo>(&e)) out.push_back(*a);
    return out;
  }
};

// The listener list and the data directory outlive a single test, so both are put back around each
// one; otherwise one test's listeners or folder would reach the next.
class LearningEventsTest : public ::testing::Test {
 protected:
  LearningEventsTest() {
    RegisterAllTypes();
    LearningEvents::Reset();
  }
  // This body runs before the members are destroyed, so the setting is dropped while the folder of
  // data_ still exists.
  ~LearningEventsTest() override {
    LearningEvents::Reset();
    askisi::SetDataDirectory("");
  }
  // Plays `script` on the shipped content from `start`; returns the exit code.
  int Play(const std::string& start, const std::string& script) { return Play(start, script, data_); }
  // Takes the data directory as a parameter so that a test playing several times can give each run
  // a fresh one. The script file is written into that directory too.
  int Play(const std::string& start, const std::string& script, const askisi::testing::TempDir& data) {
    const std::string file = (data.path() / "play.script").string();
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the run opens it. `script` must end with a line break, or the added check would
    // be glued to its last command.
    std::ofstream(file) << script << "expect-no-log error\n";
    // Made before the run so that the start event is caught, and local to this call; the events
    // stay in recorder_ for the checks that follow.
    askisi::LearningSubscription listening(recorder_);
    const std::vector<std::string> args = {"run",
                                           "--content",
                                           std::string(ASKISI_SOURCE_DIR) + "/content",
                                           "--start",
                                           start,
                                           "--data",
                                           data.path().string(),
                                           "--seed",
                                           "3",
                                           "--script",
                                           file};
    return askisi::RunAskisi(args, askisi::Backends{}, out_, err_);
  }
  askisi::testing::TempDir data_;
  std::ostringstream out_, err_;
  Recorder recorder_;
};

TEST_F(LearningEventsTest, AMatchingGameTellsItsStartEveryPairJudgedAndItsEnd) {
  // Level 1 of the opposites: a wrong pair after two seconds' thought, then the four pairs; the
  // clock then runs out (game over) and the row is told.
  ASSERT_EQ(Play("MP_TextText",
                 "click Canvas/FirstGroup/Pair0\nseconds 2\nclick Canvas/SecondGroup/Pair1\n"
                 "click Canvas/SecondGroup/Pair0\nclick Canvas/FirstGroup/Pair0\n"
                 "click Canvas/FirstGroup/Pair1\nclick Canvas/SecondGroup/Pair1\n"
                 "click Canvas/FirstGroup/Pair2\nclick Canvas/SecondGroup/Pair2\n"
                 "click Canvas/FirstGroup/Pair3\nclick Canvas/SecondGroup/Pair3\n"
                 "seconds 200\nexpect GameOverCanvas active == true\n"),
            0)
      << err_.str();
  // Two events at least, so that front() and back() are valid and are not the same event.
  ASSERT_GE(recorder_.events.size(), 2u);
  const auto* start = std::get_if<ExerciseInfo>(&recorder_.events.front());
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->scene, "MP_TextText");
  EXPECT_EQ(start->title, "Ταίριαξε κάθε λέξη με το αντίθετό της");
  // Checked before the dereference below. The bound is 4 because level 1 alone gives four points
  // and the most points must count more than that level.
  ASSERT_TRUE(start->maxScore.has_value());
  EXPECT_GT(*start->maxScore, 4);

  const std::vector<AnswerInfo> answers = recorder_.Answers();
  ASSERT_EQ(answers.size(), 5u);
  const AnswerInfo& wrong = answers[0];
  EXPECT_EQ(wrong.interaction, "pair-0");
  EXPECT_EQ(wrong.type, "matching");
  EXPECT_FALSE(wrong.correct);
  EXPECT_NE(wrong.response, wrong.correctResponse);
  EXPECT_FALSE(wrong.prompt.empty());
  // The script waits two seconds between the two clicks of the wrong pair, so its latency cannot
  // be shorter.
  EXPECT_GE(wrong.latency, 2.0);
  // Picked second card first: the first group's card is still the prompt.
  EXPECT_EQ(answers[1].interaction, "pair-0");
  EXPECT_EQ(answers[1].prompt, wrong.prompt);
  EXPECT_EQ(answers[1].response, answers[1].correctResponse);
  // Latency starts afresh after each judged pair: counted from the start of the exercise, this one
  // would include the two seconds' wait as well.
  EXPECT_LT(answers[1].latency, 2.0);
  // Index 0 is the wrong try, so the right pairs run one behind the index: answers[1] is pair-0
  // and answers[4] is pair-3.
  for (size_t i = 1; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].correct) << i;
    EXPECT_EQ(answers[i].interaction, "pair-" + std::to_string(i - 1));
  }
  const auto* end = std::get_if<ResultRow>(&recorder_.events.back());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->exercise, "MP_TextText");
  // One point for each of the four pairs; the wrong try adds a mistake and takes no point away.
  EXPECT_EQ(end->score, 4);
  EXPECT_EQ(end->mistakes, 1);
  EXPECT_FALSE(LearningEvents::Current().has_value());
}

TEST_F(LearningEventsTest, AQuizTellsTheAnswerTheLearnerChoseRightOrWrong) {
  ASSERT_EQ(Play("RC_Quiz", "click Canvas/Answers/Wrong\nclick Canvas/Answers/Right\n"), 0) << err_.str();
  const auto* start = std::get_if<ExerciseInfo>(&recorder_.events.front());
  ASSERT_NE(start, nullptr);
  // An optional compares unequal to a number when it is empty, so this also checks that a maximum
  // was given.
  EXPECT_EQ(start->maxScore, 8);
  const std::vector<AnswerInfo> answers = recorder_.Answers();
  // A wrong choice leaves the question open: the second click is judged on the same question, so
  // both answers carry question-1.
  ASSERT_EQ(answers.size(), 2u);
  for (const AnswerInfo& a : answers) {
    EXPECT_EQ(a.interaction, "question-1");
    EXPECT_EQ(a.type, "choice");
    EXPECT_EQ(a.prompt, "Τι είναι αυτό;");
    EXPECT_EQ(a.correctResponse, "μήλο");
  }
  EXPECT_FALSE(answers[0].correct);
  EXPECT_FALSE(answers[0].response.empty());
  EXPECT_NE(answers[0].response, "μήλο");
  EXPECT_TRUE(answers[1].correct);
  EXPECT_EQ(answers[1].response, "μήλο");
}

TEST_F(LearningEventsTest, ASortingExerciseTellsEachPiecePlacedAndEachRefusedDrop) {
  // The apple let go over nothing (refused), then put into the fruit group.
  ASSERT_EQ(Play("DD_Sorting",
                 "pointer down 256 244.8\nframe\npointer move 900 450\nframe\npointer up 900 450\nframe 60\n"
                 "pointer down 256 244.8\nframe\npointer move 120 400\nframe\npointer up 120 400\nframe\n"),
            0)
      << err_.str();
  const auto* start = std::get_if<ExerciseInfo>(&recorder_.events.front());
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->maxScore, 8);
  const std::vector<AnswerInfo> answers = recorder_.Answers();
  // The second press is at the same point as the first, so a second answer for the apple needs the
  // refused piece to be back in its place within the 60 frames.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].prompt, "μήλο");
  EXPECT_FALSE(answers[0].correct);
  EXPECT_EQ(answers[1].prompt, "μήλο");
  EXPECT_EQ(answers[1].interaction, answers[0].interaction);
  EXPECT_TRUE(answers[1].correct);
  EXPECT_EQ(answers[1].response, "Φρούτα");
}

// A piece carried by two taps or by the keys is the learner's as much as a dragged one: its
// refused drop names it.
TEST_F(LearningEventsTest, ARefusedDropByTapsOrKeysNamesThePieceCarried) {
  struct Way {
    const char* name;
    const char* script;
  };
  // Both ways carry the apple to the animals' panel. The keys script checks the target panel
  // itself before the drop, so a wrong arrow step fails there and not in the answers.
  for (const Way& way : {Way{"taps", "click Canvas/Pieces/μήλο\nclick Canvas/PanelAnimals\nframe 60\n"},
                         Way{"keys",
                             "select Canvas/Pieces/μήλο\npress Return\nframe\npress UpArrow\nframe\n"
                             "press RightArrow\nframe\nexpect DDM KeyboardDragDrop.targetPanel == 1\n"
                             "press Return\nframe 60\n"}}) {
    SCOPED_TRACE(way.name);
    // Both ways share one fixture, so what the first left is cleared here; otherwise the second
    // would find two answers instead of one.
    LearningEvents::Reset();
    recorder_.events.clear();
    askisi::testing::TempDir data;
    ASSERT_EQ(Play("DD_Sorting", way.script, data), 0) << err_.str() << out_.str();
    const std::vector<AnswerInfo> answers = recorder_.Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].correct);
    EXPECT_EQ(answers[0].prompt, "μήλο");
    EXPECT_EQ(answers[0].interaction, "piece-1");
  }
}

TEST_F(LearningEventsTest, AListenerLeavingOrFailingWhileToldStopsNoOther) {
  struct Leaver : askisi::LearningListener {
    askisi::LearningListener* other = nullptr;
    void Started(const ExerciseInfo&) override { LearningEvents::Forget(other); }
  };
  struct Thrower : askisi::LearningListener {
    void Answered(const AnswerInfo&) override { throw std::runtime_error("no disk"); }
  };
  Recorder gone, kept;
  Leaver leaver;
  Thrower thrower;
  leaver.other = &gone;
  askisi::Log::Clear();
  // The order matters: the leaver comes before `gone`, so it removes a listener whose turn in the
  // same event is still to come, and the thrower comes before `kept`, so its exception is met
  // first.
  LearningEvents::Listen(&leaver);
  LearningEvents::Listen(&thrower);
  LearningEvents::Listen(&gone);
  LearningEvents::Listen(&kept);
  LearningEvents::Started({"S", "", 3});
  AnswerInfo answer;
  answer.interaction = "q";
  answer.latency = 1.5;
  LearningEvents::Answered(answer);
  // Neither the start being told when it was removed nor the later answer reaches it.
  EXPECT_TRUE(gone.events.empty());
  ASSERT_EQ(kept.events.size(), 2u);
  EXPECT_EQ(std::get<ExerciseInfo>(kept.events[0]).title, "S");  // no title known: the scene's name
  // std::get throws on another kind, so this also checks that the answer came second.
  EXPECT_EQ(std::get<AnswerInfo>(kept.events[1]).latency, 1.5);
  EXPECT_TRUE(askisi::Log::Contains(askisi::LogLevel::Error, "no disk"));
  // The listeners are locals registered by address, and the fixture's own reset runs only after
  // they are gone, so the list is emptied here.
  LearningEvents::Reset();
}

TEST(LearningEventsIdTest, IdsKeepOnlyPlainCharactersOneDashACharacter) {
  EXPECT_EQ(LearningEvents::IdPart("pair-3_a"), "pair-3_a");
  // Four Greek letters and a space give five dashes. Counted by UTF-8 bytes it would be nine, as
  // each of these letters takes two.
  EXPECT_EQ(LearningEvents::IdPart("μήλο 2"), "-----2");
  // An empty text still gives one dash, so an id part is not left empty.
  EXPECT_EQ(LearningEvents::IdPart(""), "-");
}

}  // namespace
