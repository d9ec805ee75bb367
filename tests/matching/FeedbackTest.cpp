// The matching game's rating and its list of pairs missed most, at their edges.
#include <gtest/gtest.h>

#include "game/matching/ZRBGameController.h"

namespace matching_test {
namespace {

using Zorbel::ZRBGameController;

TEST(MatchingFeedback, StarsFollowTheEndScoreMistakesAndTimeLeft) {
  struct Case {
    const char* what;
    bool won;
    float score;
    int pairs, mistakes;
    float timeLeft;
    int stars;
  };
  // The clock is 40 seconds; three stars need at most one mistake and a quarter of it (10 s) left.
  const Case cases[] = {
      {"won cleanly with time to spare", true, 18, 18, 0, 30, 3},
      {"won with the most mistakes allowed", true, 18, 18, 1, 10, 3},
      {"won with one mistake too many", true, 18, 18, 2, 30, 2},
      {"won just too late for three", true, 18, 18, 0, 9.9f, 2},
      {"lost with half of the pairs matched", false, 9, 18, 0, 0, 2},
      {"lost just short of half", false, 8, 18, 0, 0, 1},
      {"lost with one pair matched", false, 1, 18, 5, 0, 1},
      // No star without a right pair, however the game ended.
      {"lost with nothing matched", false, 0, 18, 0, 0, 0},
      {"lost with nothing matched and no mistake, time to spare", false, 0, 18, 0, 30, 0},
      {"lost on an empty list", false, 0, 0, 0, 0, 0},
      {"ended on an empty list", true, 0, 0, 0, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZRBGameController::StarsFor(c.won, c.score, c.pairs, c.mistakes, c.timeLeft, 40, 1, 0.25f),
              c.stars);
  }
}

// Titles and counts are parallel lists joined by position: counts {1, 3, 2} list the titles at
// positions 1, 2, 0.
TEST(MatchingFeedback, MostMissedComesFirstAndEqualCountsKeepTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> titles;
    std::vector<int32_t> counts;
    // An upper limit, not a length to fill: titles without misses are left out even when there is
    // room for them.
    int32_t shown;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"none missed", {}, {}, 3, {}},
      {"most first", {"γάτα", "σκύλος", "μήλο"}, {1, 3, 2}, 3, {"σκύλος", "μήλο", "γάτα"}},
      {"only as many as shown", {"γάτα", "σκύλος", "μήλο"}, {1, 3, 2}, 2, {"σκύλος", "μήλο"}},
      {"ties in the order of the first miss", {"γάτα", "σκύλος", "μήλο"}, {2, 2, 2}, 2, {"γάτα", "σκύλος"}},
      {"a count of none is not listed", {"γάτα", "σκύλος"}, {0, 1}, 3, {"σκύλος"}},
      {"nothing shown", {"γάτα"}, {4}, 0, {}},
      {"counts shorter than titles", {"γάτα", "σκύλος"}, {1}, 3, {"γάτα"}},
  };
  // In the last case the second title has no count at its position, so it is dropped like one with
  // a count of 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZRBGameController::MostMissed(c.titles, c.counts, c.shown), c.expected);
  }
}

}  // namespace
}  // namespace matching_test
