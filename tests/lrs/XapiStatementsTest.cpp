// The statements' value forms (durations, timestamps with their offset, scores) and the
// statements an exercise makes, read as a record store reads them.
#include "game/lrs/XapiStatements.h"

#include <set>

#include <gtest/gtest.h>

namespace askisi {
namespace {

TEST(XapiValueForms, DurationsAreIso8601WithHundredths) {
  const std::pair<double, const char*> cases[] = {
      {0, "PT0S"},           {-3, "PT0S"},     {0.004, "PT0S"},        {0.005, "PT0.01S"},
      {2.5, "PT2.5S"},       {59.999, "PT1M"}, {60, "PT1M"},           {94, "PT1M34S"},
      {94.25, "PT1M34.25S"}, {3600, "PT1H"},   {3661.1, "PT1H1M1.1S"}, {7322, "PT2H2M2S"},
  };
  for (auto [seconds, iso] : cases)
    EXPECT_EQ(IsoDuration(seconds), iso) << seconds;
  EXPECT_EQ(IsoDuration(std::nan("")), "PT0S");
}

TEST(XapiValueForms, TimestampsCarryTheirOffsetFromUtc) {
  // 2027-01-03T22:05:31.250Z
  const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1799013931250LL));
  const std::pair<int, const char*> cases[] = {
      {0, "2027-01-03T22:05:31.250+00:00"},
      {120, "2027-01-04T00:05:31.250+02:00"},
      {-330, "2027-01-03T16:35:31.250-05:30"},
      {345, "2027-01-04T03:50:31.250+05:45"},
  };
  for (auto [offset, iso] : cases)
    EXPECT_EQ(IsoTimestamp(t, offset), iso) << offset;
}

TEST(XapiValueForms, IdsAreDistinctVersion4Uuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = NewUuid();
    ASSERT_TRUE(IsUuid(id)) << id;
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

TEST(XapiValueForms, ScoreHasItsRangeAndAScaledShare) {
  struct Case {
    int32_t raw;
    std::optional<int32_t> max;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {4, 10, {{"raw", 4}, {"min", 0}, {"max", 10}, {"scaled", 0.4}}},
      {10, 10, {{"raw", 10}, {"min", 0}, {"max", 10}, {"scaled", 1.0}}},
      {0, 8, {{"raw", 0}, {"min", 0}, {"max", 8}, {"scaled", 0.0}}},
      // A score above the known maximum (an exercise edited since) still makes a valid range.
      {12, 10, {{"raw", 12}, {"min", 0}, {"max", 12}, {"scaled", 1.0}}},
      {3, std::nullopt, {{"raw", 3}, {"min", 0}}},
      {3, 0, {{"raw", 3}, {"min", 0}}},
  };
  for (const Case& c : cases) {
    ResultRow r;
    r.score = c.raw;
    EXPECT_EQ(XapiStatements::Score(r, c.max), c.expected) << c.raw;
  }
}

class XapiStatementsTest : public ::testing::Test {
 protected:
  LrsSettings Settings(const std::string& base = "https://moodle.example/mod/xapi/7") {
    LrsSettings s;
    s.endpoint = "https://lrs.example/xapi/";
    s.actor = {{"objectType", "Agent"}, {"name", "Μαρία"}, {"mbox", "mailto:maria@school.example"}};
    s.registration = "6c1b3c1e-9a2f-4d1e-8f00-00000000000a";
    s.activityBase = base;
    s.launchActivity = base;
    s.mastery = 80;
    return s;
  }
  ExerciseInfo exercise{"MP_TextText", "Λέξη και λέξη", 10};
  const std::string now = "2027-01-04T00:05:31.250+02:00";
};

TEST_F(XapiStatementsTest, TheStartNamesTheExerciseInGreekUnderTheLaunchActivity) {
  XapiStatements s(Settings());
  const nlohmann::json st = s.Attempted(exercise, now);
  EXPECT_TRUE(IsUuid(st["id"]));
  EXPECT_EQ(st["verb"]["id"], "http://adlnet.gov/expapi/verbs/attempted");
  EXPECT_EQ(st["verb"]["display"]["el-GR"], "ξεκίνησε");
  EXPECT_EQ(st["object"]["id"], "https://moodle.example/mod/xapi/7/MP_TextText");
  EXPECT_EQ(st["object"]["definition"]["name"]["el-GR"], "Λέξη και λέξη");
  EXPECT_EQ(st["timestamp"], now);
  EXPECT_EQ(st["actor"]["mbox"], "mailto:maria@school.example");
  EXPECT_EQ(st["context"]["registration"], "6c1b3c1e-9a2f-4d1e-8f00-00000000000a");
  EXPECT_EQ(st["context"]["language"], "el-GR");
  EXPECT_EQ(st["context"]["contextActivities"]["grouping"][0]["id"], "https://moodle.example/mod/xapi/7");
  // Two statements of the same event are two statements.
  EXPECT_NE(s.Attempted(exercise, now)["id"], st["id"]);
}

TEST_F(XapiStatementsTest, AnAnswerIsAnInteractionOfItsExerciseWithTheResponseGiven) {
  XapiStatements s(Settings());
  AnswerInfo a;
  a.scene = "MP_TextText";
  a.interaction = "pair-3";
  a.type = "matching";
  a.prompt = "μέρα";
  a.response = "κοντός";
  a.correctResponse = "νύχτα";
  a.latency = 2.5;
  nlohmann::json st = s.Answered(exercise, a, now);
  EXPECT_EQ(st["verb"]["id"], "http://adlnet.gov/expapi/verbs/answered");
  EXPECT_EQ(st["object"]["id"], "https://moodle.example/mod/xapi/7/MP_TextText/pair-3");
  EXPECT_EQ(st["object"]["definition"]["interactionType"], "matching");
  EXPECT_EQ(st["object"]["definition"]["correctResponsesPattern"], nlohmann::json::array({"μέρα[.]νύχτα"}));
  EXPECT_EQ(st["result"],
            (nlohmann::json{{"success", false}, {"response", "μέρα[.]κοντός"}, {"duration", "PT2.5S"}}));
  EXPECT_EQ(st["context"]["contextActivities"]["parent"][0]["id"],
            "https://moodle.example/mod/xapi/7/MP_TextText");

  a.type = "choice";
  a.response = "νύχτα";
  a.correct = true;
  st = s.Answered(exercise, a, now);
  EXPECT_EQ(st["object"]["definition"]["interactionType"], "choice");
  EXPECT_EQ(st["result"]["response"], "νύχτα");
  EXPECT_EQ(st["result"]["success"], true);
}

TEST_F(XapiStatementsTest, WithoutALaunchActivityTheGamesOwnIrisAreUsed) {
  LrsSettings settings = Settings(kOwnActivityBase);
  settings.launchActivity.clear();
  settings.registration.clear();
  XapiStatements s(settings);
  const nlohmann::json st = s.Attempted(exercise, now);
  EXPECT_EQ(st["object"]["id"], "urn:askisi:exercise:MP_TextText");
  EXPECT_EQ(s.InteractionIri("MP_TextText", "pair-1"), "urn:askisi:exercise:MP_TextText:pair-1");
  EXPECT_FALSE(st["context"].contains("registration"));
  EXPECT_FALSE(st["context"].contains("contextActivities"));
}

TEST_F(XapiStatementsTest, TheEndIsCompletedAndPassedOrFailedAgainstTheMastery) {
  XapiStatements s(Settings());
  struct Case {
    int32_t score;
    bool finished;
    const char* verb;
  };
  // 80 % of 10: 8 passes, 7 fails; a game lost on the clock fails whatever its score.
  const Case cases[] = {{8, true, "passed"}, {10, true, "passed"}, {7, true, "failed"}, {9, false, "failed"}};
  for (const Case& c : cases) {
    ResultRow r;
    r.exercise = "MP_TextText";
    r.score = c.score;
    r.finished = c.finished;
    r.seconds = 94.25;
    r.maxScore = 10;
    const nlohmann::json done = s.Completed(exercise, r, now);
    EXPECT_EQ(done["verb"]["id"], "http://adlnet.gov/expapi/verbs/completed");
    EXPECT_EQ(done["result"]["duration"], "PT1M34.25S");
    EXPECT_EQ(done["result"]["score"]["max"], 10);
    const nlohmann::json judged = s.Judged(exercise, r, now);
    EXPECT_EQ(judged["verb"]["id"], std::string("http://adlnet.gov/expapi/verbs/") + c.verb) << c.score;
    EXPECT_EQ(judged["result"]["success"], std::string(c.verb) == "passed") << c.score;
    EXPECT_DOUBLE_EQ(judged["result"]["score"]["scaled"].get<double>(), c.score / 10.0);
  }
}

}  // namespace
}  // namespace askisi
