// Where the nine parts of a sliced picture go: corners at their drawn size with their own texels,
// edges and middle stretched between them, corners shrunk by one factor when the rectangle is too
// small for them, and a fill that cuts the finished picture.
#include "engine/backend/sdl/NineSlice.h"

#include <gtest/gtest.h>

using namespace askisi;

namespace {

// Texels 100..160 × 200..240 with borders 10, 8, 12, 6; drawn twice that size.
const SDL_Rect kSrc{100, 200, 60, 40};
const NineSlice::Edges kTexels{10, 8, 12, 6}, kScreen{20, 16, 24, 12};

TEST(NineSliceTest, CornersKeepTheirSizeAndTheRestStretches) {
  NineSlice::Part parts[9];
  int n = NineSlice::Parts(kSrc, kTexels, kScreen, SDL_FRect{5, 7, 300, 100}, 305, parts);
  ASSERT_EQ(n, 9);
  // Part k: row k / 3, column k % 3.
  const float xs[] = {5, 25, 281, 305}, ys[] = {7, 23, 95, 107};
  const int us[] = {100, 110, 148, 160}, vs[] = {200, 208, 234, 240};
  for (int k = 0; k < 9; ++k) {
    int col = k % 3, row = k / 3;
    SCOPED_TRACE("part " + std::to_string(k));
    EXPECT_FLOAT_EQ(parts[k].dst.x, xs[col]);
    EXPECT_FLOAT_EQ(parts[k].dst.y, ys[row]);
    EXPECT_FLOAT_EQ(parts[k].dst.x + parts[k].dst.w, xs[col + 1]);
    EXPECT_FLOAT_EQ(parts[k].dst.y + parts[k].dst.h, ys[row + 1]);
    EXPECT_EQ(parts[k].src.x, us[col]);
    EXPECT_EQ(parts[k].src.y, vs[row]);
    EXPECT_EQ(parts[k].src.x + parts[k].src.w, us[col + 1]);
    EXPECT_EQ(parts[k].src.y + parts[k].src.h, vs[row + 1]);
  }
}

TEST(NineSliceTest, TooSmallARectangleShrinksTheCornersEvenly) {
  // 22 pixels wide for corners of 20 + 24: half size both ways, so the corners stay their shape;
  // the middle column has no width and is left out.
  NineSlice::Part parts[9];
  int n = NineSlice::Parts(kSrc, kTexels, kScreen, SDL_FRect{0, 0, 22, 100}, 22, parts);
  ASSERT_EQ(n, 6);
  EXPECT_FLOAT_EQ(parts[0].dst.w, 10);
  EXPECT_FLOAT_EQ(parts[0].dst.h, 8) << "the corner's height shrinks with its width";
  EXPECT_FLOAT_EQ(parts[1].dst.x, 10) << "the right corner starts where the left one ends";
  EXPECT_FLOAT_EQ(parts[1].dst.w, 12);
  EXPECT_EQ(parts[1].src.x, 148);
  EXPECT_FLOAT_EQ(parts[5].dst.y + parts[5].dst.h, 100);
  EXPECT_FLOAT_EQ(parts[5].dst.h, 6);
  // A rectangle of no width has no parts.
  EXPECT_EQ(NineSlice::Parts(kSrc, kTexels, kScreen, SDL_FRect{0, 0, 0, 100}, 0, parts), 0);
}

TEST(NineSliceTest, AFillCutsTheFinishedPicture) {
  struct Case {
    float fillEnd;
    int parts;           // kept
    float lastRight;     // where the last kept column ends
    int lastTexelRight;  // and its texels
  } cases[] = {
      {305, 9, 305, 160},  // whole
      {155, 6, 155, 129},  // in the middle: 130 of 256 stretched pixels, 19 of its 38 texels
      {15, 3, 15, 105},    // inside the left corner: 10 of 20 pixels, 5 of 10 texels
      {293, 9, 293, 154},  // inside the right corner: 12 of 24 pixels, 6 of 12 texels
      {5, 0, 0, 0},        // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fill ends at " + std::to_string(c.fillEnd));
    NineSlice::Part parts[9];
    int n = NineSlice::Parts(kSrc, kTexels, kScreen, SDL_FRect{5, 7, 300, 100}, c.fillEnd, parts);
    ASSERT_EQ(n, c.parts);
    if (n == 0) continue;
    const NineSlice::Part& last = parts[n - 1];
    EXPECT_FLOAT_EQ(last.dst.x + last.dst.w, c.lastRight);
    EXPECT_EQ(last.src.x + last.src.w, c.lastTexelRight);
    for (int i = 0; i < n; ++i)
      EXPECT_LE(parts[i].dst.x + parts[i].dst.w, c.fillEnd + 1e-4f);
  }
}

}  // namespace
