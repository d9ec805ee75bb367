// Batches of quads: a run ends exactly where the texture, the blend mode or the clip changes,
// quads keep the order they came in, and texture coordinates and nine-slice parts are where the
// picture's texels are.
#include "engine/backend/sdl/DrawBatch.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/sdl/TextureAtlas.h"

using namespace askisi;

namespace {

// Stand-ins for textures: the batch only compares them.
SDL_Texture* Tex(int i) {
  static char storage[4];
  return reinterpret_cast<SDL_Texture*>(&storage[i]);
}

SDL_FRect At(float x) {
  return {x, 0, 10, 10};
}

TEST(DrawBatchTest, RunsSplitAtTextureBlendAndClipChangesAndKeepTheOrder) {
  DrawBatch b;
  SDL_Rect src{0, 0, 4, 4}, clipA{0, 0, 50, 50}, clipB{10, 10, 50, 50};
  const SDL_Color white{255, 255, 255, 255};
  // Each step: the texture, the blend, the clip (0 none, 1 A, 2 B) and whether a run starts.
  struct Step {
    int texture;
    SDL_BlendMode blend;
    int clip;
    bool starts;
  } steps[] = {
      {0, SDL_BLENDMODE_BLEND, 0, true}, {0, SDL_BLENDMODE_BLEND, 0, false},
      {1, SDL_BLENDMODE_BLEND, 0, true}, {0, SDL_BLENDMODE_BLEND, 0, true},
      {0, SDL_BLENDMODE_ADD, 0, true},   {0, SDL_BLENDMODE_ADD, 1, true},
      {0, SDL_BLENDMODE_ADD, 1, false},  {0, SDL_BLENDMODE_ADD, 2, true},
      {0, SDL_BLENDMODE_ADD, 0, true},   {0, SDL_BLENDMODE_ADD, 0, false},
  };
  int expectedRuns = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    b.SetClip(s.clip == 0 ? nullptr : s.clip == 1 ? &clipA : &clipB);
    b.Quad(Tex(s.texture), s.blend, src, 4, 4, At(static_cast<float>(i) * 10), white);
    if (s.starts) ++expectedRuns;
    ASSERT_EQ(static_cast<int>(b.Runs().size()), expectedRuns) << "after quad " << i;
  }
  // The runs hold the quads in the order they came, with their state.
  const auto& runs = b.Runs();
  float nextX = 0;
  int quad = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const DrawBatch::Run& run = runs[r];
    EXPECT_EQ(run.indexCount, run.vertexCount / 4 * 6);
    for (int v = 0; v < run.vertexCount; v += 4, ++quad) {
      EXPECT_EQ(b.Vertices()[run.firstVertex + v].position.x, nextX) << "quad " << quad << " out of order";
      nextX += 10;
      const Step& s = steps[quad];
      EXPECT_EQ(run.texture, Tex(s.texture));
      EXPECT_EQ(run.blend, s.blend);
      EXPECT_EQ(run.clipped, s.clip != 0);
      if (s.clip) {
        EXPECT_EQ(run.clip.x, s.clip == 1 ? 0 : 10);
      }
    }
  }
  EXPECT_EQ(quad, static_cast<int>(std::size(steps)));
}

TEST(DrawBatchTest, TextureCoordinatesAndColourComeFromTheSourceRectangle) {
  DrawBatch b;
  b.Quad(Tex(0), SDL_BLENDMODE_BLEND, SDL_Rect{64, 32, 32, 16}, 256, 128, SDL_FRect{5, 6, 100, 50},
         SDL_Color{10, 20, 30, 40});
  ASSERT_EQ(b.Vertices().size(), 4u);
  const SDL_Vertex& topLeft = b.Vertices()[0];
  const SDL_Vertex& bottomRight = b.Vertices()[2];
  EXPECT_FLOAT_EQ(topLeft.tex_coord.x, 0.25f);
  EXPECT_FLOAT_EQ(topLeft.tex_coord.y, 0.25f);
  EXPECT_FLOAT_EQ(bottomRight.tex_coord.x, 0.375f);
  EXPECT_FLOAT_EQ(bottomRight.tex_coord.y, 0.375f);
  EXPECT_FLOAT_EQ(bottomRight.position.x, 105);
  EXPECT_FLOAT_EQ(bottomRight.position.y, 56);
  EXPECT_EQ(topLeft.color.a, 40);
  // A quad with no area is not drawn.
  b.Quad(Tex(0), SDL_BLENDMODE_BLEND, SDL_Rect{0, 0, 1, 1}, 1, 1, SDL_FRect{0, 0, 0, 10}, topLeft.color);
  EXPECT_EQ(b.Vertices().size(), 4u);
}

TEST(DrawBatchTest, NineSliceKeepsCornersAndStretchesTheRest) {
  DrawBatch b;
  AtlasRegion r;
  r.texture = Tex(0);
  r.src = {100, 200, 60, 40};
  r.textureW = r.textureH = 1000;
  // Texel borders 10 left/right, 8 top/bottom; on screen the corners are twice that.
  b.NineSlice(r, {10, 8, 10, 8}, {20, 16, 20, 16}, SDL_FRect{0, 0, 300, 100}, SDL_Color{255, 255, 255, 255});
  ASSERT_EQ(b.Runs().size(), 1u) << "nine quads of one texture are one run";
  ASSERT_EQ(b.Vertices().size(), 36u);
  // Quad k's top-left vertex: row k / 3, column k % 3.
  const float xs[] = {0, 20, 280}, ys[] = {0, 16, 84};
  const float us[] = {100, 110, 150}, vs[] = {200, 208, 232};
  for (int k = 0; k < 9; ++k) {
    const SDL_Vertex& v = b.Vertices()[4 * k];
    EXPECT_FLOAT_EQ(v.position.x, xs[k % 3]) << k;
    EXPECT_FLOAT_EQ(v.position.y, ys[k / 3]) << k;
    EXPECT_NEAR(v.tex_coord.x * 1000, us[k % 3], 1e-3) << k;
    EXPECT_NEAR(v.tex_coord.y * 1000, vs[k / 3], 1e-3) << k;
  }
  // Too small a box for its corners: they shrink in proportion and the middle column goes.
  b.Clear();
  b.NineSlice(r, {10, 8, 10, 8}, {20, 16, 20, 16}, SDL_FRect{0, 0, 20, 100}, SDL_Color{255, 255, 255, 255});
  float right = 0;
  for (const SDL_Vertex& v : b.Vertices())
    right = std::max(right, v.position.x);
  EXPECT_FLOAT_EQ(right, 20);
  EXPECT_FLOAT_EQ(b.Vertices()[4].position.x, 10) << "the right corner starts half way";
}

}  // namespace
