// The frame clock: the delta cap and the time scale, which keep time finite whatever is written.
#include "engine/core/Clock.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace askisi;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Clock, SetTimeScaleTakesFiniteScalesUpToTheMaximumAndRefusesTheRest) {
  struct Row {
    double scale;
    bool accepted;
  };
  const Row rows[] = {
      {0, true},      {0.5, true},     {1, true},       {Clock::kMaxTimeScale, true},
      {1e300, false}, {kInf, false},   {-kInf, false},  {kNaN, false},
      {-1, false},    {-1e-30, false}, {1000.5, false}, {3.5e38, false},
  };
  for (const Row& row : rows) {
    Clock clock;
    clock.timeScale = 0.25f;
    EXPECT_EQ(clock.SetTimeScale(row.scale), row.accepted) << row.scale;
    EXPECT_EQ(clock.timeScale, row.accepted ? static_cast<float>(row.scale) : 0.25f) << row.scale;
  }
}

TEST(Clock, TimeStaysFiniteWhateverScaleOrDeltaIsWritten) {
  struct Row {
    float scale;
    float delta;
    double expectedTime;  // after one frame
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {1, 0.1f, 0.1f},
      {1, 10, 1.0f / 3},  // a long frame counts as the cap
      {1, inf, 1.0f / 3},
      {1, nan, 0},
      {1, -1, 0},
      {2, 0.1f, 0.2f},
      {inf, 0.1f, 0.1f * 1000},  // written directly, past the maximum: runs at the maximum
      {3e38f, 0.1f, 0.1f * 1000},
      {nan, 0.1f, 0},  // not a number: paused
      {-5, 0.1f, 0},
  };
  for (const Row& row : rows) {
    Clock clock;
    clock.timeScale = row.scale;
    clock.Advance(row.delta);
    EXPECT_TRUE(std::isfinite(clock.time)) << row.scale << " x " << row.delta;
    EXPECT_NEAR(clock.time, row.expectedTime, 1e-5) << row.scale << " x " << row.delta;
    EXPECT_EQ(clock.frameCount, 1);
  }
}

}  // namespace
