// The learner's clock setting: "off" never ends a game by time, "double" gives twice the time
// (and twice the bonus of each new level), and without the setting the clock is the scene's own.
#include <gtest/gtest.h>

#include "tests/matching/MatchingFixture.h"

namespace matching_test {
namespace {

MatchingScenes::Configure TenSecondsOfThreePairs(int pairsCount = 3) {
  return [pairsCount](SceneParts& p) {
    p.controller->pairsTextText = TextPairs(6);
    p.controller->pairsCount = pairsCount;
    p.controller->pairsIncrease = 0;
    p.controller->time = 10;
    p.controller->timeBonus = 2;
  };
}

TEST_F(MatchingTest, EachClockSettingGivesItsTimeAtTheStart) {
  struct Case {
    const char* stored;  // nullptr: no setting
    float time, timeBonus;
    bool runs;
  };
  for (Case k : {Case{nullptr, 10, 2, true}, Case{"normal", 10, 2, true}, Case{"double", 20, 4, true},
                 Case{"off", 10, 2, false}, Case{"something else", 10, 2, true}}) {
    SCOPED_TRACE(k.stored ? k.stored : "(none)");
    store.DeleteAll();
    if (k.stored) store.SetString("Clock", k.stored);
    ZRBGameController* c = Start(TenSecondsOfThreePairs());
    EXPECT_EQ(c->time, k.time);
    EXPECT_EQ(c->timeLeft, k.time);
    EXPECT_EQ(c->timeBonus, k.timeBonus);
    EXPECT_EQ(c->clockRuns, k.runs);
    EXPECT_EQ(engine.Find("TimerIcon") != nullptr, k.runs);
  }
}

TEST_F(MatchingTest, DoubleTimeEndsTheGameAtTwiceTheSetTime) {
  store.SetString("Clock", "double");
  ZRBGameController* c = Start(TenSecondsOfThreePairs());
  Run(19.5f);
  EXPECT_FALSE(c->isGameOver);
  EXPECT_GT(c->timeLeft, 0);
  Run(1.0f);
  EXPECT_TRUE(c->isGameOver);
  // A new level adds twice the bonus.
  store.SetString("Clock", "double");
  c = Start(TenSecondsOfThreePairs());
  MatchLevel(*c);
  Run(0.6f);
  EXPECT_EQ(c->currentLevel, 2);
  EXPECT_NEAR(c->timeLeft, 20 - 0.6f + 4, 1e-3);
}

TEST_F(MatchingTest, WithTheClockOffTimeNeverRunsOutAndTheGameStillEndsInVictory) {
  store.SetString("Clock", "off");
  ZRBGameController* c = Start(TenSecondsOfThreePairs());
  Run(120);
  EXPECT_FALSE(c->isGameOver);
  EXPECT_EQ(c->timeLeft, 10);
  MatchLevel(*c);
  Run(0.6f);
  MatchLevel(*c);
  Run(1.2f);
  EXPECT_TRUE(c->isGameOver);
  EXPECT_TRUE(c->victoryCanvas->Owner().ActiveSelf());
  EXPECT_FALSE(c->gameOverCanvas->Owner().ActiveSelf());
  // A clock set to nothing at all does not end such a game either.
  c = Start([](SceneParts& p) {
    TenSecondsOfThreePairs()(p);
    p.controller->time = 0;
  });
  Run(2);
  EXPECT_FALSE(c->isGameOver);
}

TEST_F(MatchingTest, TheClockSettingIsReadUnderTheControllersOwnKey) {
  store.SetString("Clock", "off");
  store.SetString("SlowClock", "double");
  ZRBGameController* c = Start([](SceneParts& p) {
    TenSecondsOfThreePairs()(p);
    p.controller->clockPref = "SlowClock";
  });
  EXPECT_TRUE(c->clockRuns);
  EXPECT_EQ(c->time, 20);
}

}  // namespace
}  // namespace matching_test
