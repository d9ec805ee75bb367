// The animator looks with less motion: no look moves (no scale, no shake) at any moment, and its
// colour does not fade but is there whole and then gone; with motion, the same looks do move and
// fade, so the comparison means something.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/sdl/AnimationLook.h"
#include "engine/ui/Animator.h"

namespace {

using askisi::AnimationLook;

struct Seen {
  bool moved = false;
  std::set<float> tints;
};

Seen Watch(const std::string& state, bool reduced) {
  askisi::Motion::SetReduced(reduced);
  Seen seen;
  for (int f = 0; f <= 150; ++f) {
    AnimationLook look = AnimationLook::ForState(state, f / 60.0f);
    seen.moved = seen.moved || look.scale != 1.0f || look.offsetX != 0;
    seen.tints.insert(look.tintAmount);
  }
  askisi::Motion::SetReduced(false);
  return seen;
}

TEST(ReducedMotion, AnimatorLooksKeepStillAndTheirColourJumps) {
  for (const char* state : {"PairSelect", "PairCorrect", "PairWrong", "Bounce"}) {
    SCOPED_TRACE(state);
    Seen normal = Watch(state, false), still = Watch(state, true);
    EXPECT_TRUE(normal.moved);
    EXPECT_FALSE(still.moved);
    EXPECT_LE(still.tints.size(), 2u) << "the whole colour, then none";
    EXPECT_GT(*still.tints.rbegin(), 0.0f) << "the look still shows";
    EXPECT_EQ(*still.tints.rbegin(), *normal.tints.rbegin()) << "at the colour's full strength";
  }
  askisi::LegacyAnimation clip;
  clip.Play();
  clip.time = 0.3f;
  for (bool reduced : {false, true}) {
    askisi::Motion::SetReduced(reduced);
    AnimationLook look = AnimationLook::Of(clip);
    EXPECT_EQ(look.scale == 1.0f && look.offsetX == 0, reduced);
    EXPECT_GT(look.tintAmount, 0.0f);
  }
  askisi::Motion::SetReduced(false);
}

}  // namespace
