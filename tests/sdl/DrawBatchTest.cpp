// Batches of quads: a run ends exactly where the texture, the blend mode or the clip changes,
// quads keep the order they came in, and texture coordinates are where the picture's texels are.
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

}  // namespace
