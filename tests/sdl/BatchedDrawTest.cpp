// The batched draw path (atlas pages, one geometry call per run) against the direct one (a texture
// per picture and text, copied one by one): the same scene drawn both ways on two offscreen
// targets gives the same pixels (a sliced picture too, its corners where its border says), and a
// screen of many buttons goes out as a few geometry calls.
// Also the atlas pages themselves: edge pixels extruded into the gutter, regions freed for reuse.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/TextureAtlas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "tests/sdl/OffscreenScene.h"

using namespace askisi;

namespace {

const std::string kFonts = std::string(ASKISI_SOURCE_DIR) + "/content/common/fonts";

Uint32 Pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// A small picture with a gradient, a hard colour edge and a transparent corner, so that a
// wrong texel, a bleed from a neighbour or a lost alpha all show.
std::string MakeTestPicture(const std::filesystem::path& dir, const std::string& name, int w, int h,
                            Uint32 hue) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 a = (x < 3 && y < 3) ? 0 : 255;
      Uint32 r = x < w / 2 ? 255 * x / w : (hue >> 16) & 0xFF, g = 255 * y / h, b = hue & 0xFF;
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  std::string file = (dir / (name + ".png")).string();
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  return file;
}

class BatchedDrawTest : public askisi::testing::OffscreenScene {
 protected:
  void SetUp() override {
    OffscreenScene::SetUp();
    dir = std::filesystem::temp_directory_path() / ("askisi-batched-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 2; ++i) {
      std::tie(surfaces[i], targets[i]) = AddTarget();
      ASSERT_NE(targets[i], nullptr);
    }
    direct = std::make_unique<SdlRenderer>(targets[0], std::vector<std::string>{kFonts},
                                           SdlRenderer::Path::direct);
    MakeBatched(SdlRenderer::Submission::geometry);
    MakeCanvas();
  }
  void TearDown() override {
    direct.reset();
    batched.reset();
    OffscreenScene::TearDown();
    std::filesystem::remove_all(dir);
  }

  void MakeBatched(SdlRenderer::Submission how) {
    batched.reset();
    batched = std::make_unique<SdlRenderer>(targets[1], std::vector<std::string>{kFonts},
                                            SdlRenderer::Path::batched, how);
  }
  Image* Picture(const std::string& file, Vec2 centre, Vec2 size, Color tint, SceneObject* parent = nullptr) {
    Image* img = Box("Picture", centre, size, parent)->AddComponent<Image>();
    auto p = std::make_shared<askisi::Picture>();
    p->file = file;
    p->path = file;
    img->picture = p;
    img->color = tint;
    return img;
  }
  Image* Plain(Vec2 centre, Vec2 size, Color c, SceneObject* parent = nullptr) {
    Image* img = Box("Plain", centre, size, parent)->AddComponent<Image>();
    img->color = c;
    return img;
  }
  TextLabel* Label(const std::string& text, Vec2 centre, Vec2 size, Color c, SceneObject* parent = nullptr) {
    TextLabel* t = Box("Text", centre, size, parent)->AddComponent<TextLabel>();
    t->text = text;
    t->fontSize = 20;
    t->color = c;
    return t;
  }
  void DrawBoth() {
    for (int i = 0; i < 2; ++i) {
      SdlRenderer& r = i == 0 ? *direct : *batched;
      r.background = {0.1f, 0.1f, 0.15f, 1};
      r.Draw(engine);
      SDL_RenderFlush(targets[i]);
    }
  }
  // The largest difference of any channel over the whole frame, and how many pixels differ by more
  // than one step (rounding of a blend).
  void Compare(int& worst, int& off) const {
    worst = off = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Uint32 a = Pixel(surfaces[0], x, y), b = Pixel(surfaces[1], x, y);
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
          d = std::max(
              d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        worst = std::max(worst, d);
        if (d > 1) ++off;
      }
  }

  std::filesystem::path dir;
  SDL_Surface* surfaces[2] = {};
  SDL_Renderer* targets[2] = {};
  std::unique_ptr<SdlRenderer> direct, batched;
};

TEST_F(BatchedDrawTest, ABatchedFrameHasThePixelsOfTheDirectOne) {
  std::string a = MakeTestPicture(dir, "a", 40, 24, 0x2040C0),
              b = MakeTestPicture(dir, "b", 24, 40, 0xE0A010);
  // Overlaps in both orders, tints, a translucent fill over text, a half-drained bar, a Greek
  // label on a picture, and a scroll view clipping a picture and a label.
  Plain({0, 0}, {300, 220}, {0.9f, 0.9f, 0.85f, 1});
  Picture(a, {-100, 60}, {40, 24}, {1, 1, 1, 1});
  Picture(b, {-90, 60}, {24, 40}, {1, 0.5f, 0.5f, 0.8f});
  Picture(a, {-20, 60}, {40, 24}, {0.3f, 1, 0.6f, 1});
  Label("Γεια σου, κόσμε!", {60, 60}, {180, 30}, {0.1f, 0.1f, 0.3f, 1});
  Plain({60, 60}, {60, 40}, {1, 0, 0, 0.4f});
  Image* bar = Picture(a, {-60, 0}, {40, 24}, {1, 1, 1, 1});
  bar->fillAmount = 0.5f;
  SceneObject* view = Box("View", {60, -50}, {120, 60});
  view->AddComponent<ScrollView>();
  Picture(b, {-50, 0}, {24, 40}, {1, 1, 1, 1}, view);
  Label("μήλο πορτοκάλι σταφύλι", {10, -20}, {220, 30}, {0, 0, 0, 1}, view);
  Plain({-100, -60}, {50, 20}, {0, 0.5f, 0, 1});
  // Both ways of sending runs: one geometry call each, or a copy per quad.
  for (auto how : {SdlRenderer::Submission::geometry, SdlRenderer::Submission::copies}) {
    SCOPED_TRACE(how == SdlRenderer::Submission::geometry ? "geometry" : "copies");
    MakeBatched(how);
    DrawBoth();
    DrawBoth();  // and again, from warm caches
    int worst = 0, off = 0;
    Compare(worst, off);
    EXPECT_LE(worst, 3) << "a channel differs by " << worst;
    EXPECT_LE(off, 40) << off << " pixels differ by more than one step";
    EXPECT_TRUE(batched->Batched());
    EXPECT_FALSE(direct->Batched());
    // Everything above but the scroll view's content is on one page: the view's clip makes runs of
    // its own, and the fill after it another.
    EXPECT_LE(batched->LastFrameBatches(), 3);
    EXPECT_EQ(batched->AtlasPages(), 1);
  }
}

// A picture made for slicing, 48 × 32 with borders 12, 8, 10, 6: each corner a gradient of its
// own, each edge changing only across it, a plain middle, transparent outer corners. A corner
// drawn anywhere but at its place, a border swapped or a seam blended twice all show.
std::string MakeSlicePicture(const std::filesystem::path& dir) {
  const int w = 48, h = 32, left = 12, top = 8, right = 10, bottom = 6;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int col = x < left ? 0 : x < w - right ? 1 : 2, row = y < top ? 0 : y < h - bottom ? 1 : 2;
      Uint32 a = 255, r = 0, g = 0, b = 0;
      if (col != 1 && row != 1) {  // a corner: red by column, green by row, blue names the corner
        r = 40 + 15 * (col == 0 ? x : x - (w - right));
        g = 40 + 20 * (row == 0 ? y : y - (h - bottom));
        b = 60 * col + 100 * (row / 2) + 30;
        if ((x == 0 || x == w - 1) && (y == 0 || y == h - 1)) a = 0;
      } else if (col == 1 && row != 1) {  // top and bottom edges: by row only
        r = 200, g = 12 * (row == 0 ? y : y - (h - bottom)), b = 90;
      } else if (row == 1 && col != 1) {  // left and right edges: by column only
        r = 10 * (col == 0 ? x : x - (w - right)), g = 200, b = 120;
      } else {
        r = 230, g = 230, b = 60;
      }
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  std::string file = (dir / "slice.png").string();
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  return file;
}

TEST_F(BatchedDrawTest, ASlicedPictureIsTheSameOnEveryPathWithItsCornersWhereTheBorderSays) {
  std::string file = MakeSlicePicture(dir);
  SDL_Surface* source = IMG_Load(file.c_str());
  ASSERT_NE(source, nullptr);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(source);
  Plain({0, 0}, {300, 220}, {0.3f, 0.35f, 0.4f, 1});
  // Two sizes, a translucent tint (a seam drawn twice would be darker) and a half-drained one.
  struct Shown {
    Vec2 centre, size;
    Color tint;
    float fill;
  } shown[] = {
      {{-95, 70}, {120, 60}, {1, 1, 1, 1}, 1},
      {{70, 50}, {170, 90}, {1, 1, 1, 1}, 1},
      {{-95, -30}, {120, 60}, {0.6f, 0.8f, 1, 0.7f}, 1},
      {{70, -75}, {120, 40}, {1, 1, 1, 1}, 0.5f},
  };
  for (const Shown& s : shown) {
    Image* img = Picture(file, s.centre, s.size, s.tint);
    img->slice = {12, 8, 10, 6};
    img->fillAmount = s.fill;
  }
  // Both submissions, each with the pictures composed at their size on the atlas (a quad each)
  // and drawn as their parts.
  for (int variant = 0; variant < 4; ++variant) {
    auto how = variant % 2 ? SdlRenderer::Submission::copies : SdlRenderer::Submission::geometry;
    bool composed = variant < 2;
    SCOPED_TRACE(std::string(variant % 2 ? "copies" : "geometry") + (composed ? ", composed" : ", in parts"));
    MakeBatched(how);
    batched->bakedSliceLimit = composed ? 512 : 0;
    DrawBoth();
    DrawBoth();  // and again, from what the first frame made
    int worst = 0, off = 0;
    Compare(worst, off);
    EXPECT_LE(worst, 3) << "a channel differs by " << worst;
    EXPECT_LE(off, 40) << off << " pixels differ by more than one step";
    EXPECT_EQ(batched->LastFrameBatches(), 1) << "everything from one page";
    if (composed)
      EXPECT_EQ(batched->LastFrameQuads(), 4) << "one quad a picture";
    else
      EXPECT_EQ(batched->LastFrameQuads(), 3 * 9 + 6) << "nine parts a picture, six of the half-drained one";
    // At both opaque sizes, on both paths: each corner's innermost texel sits just inside the
    // border, and the edge and middle colours just past it.
    for (int i = 0; i < 2; ++i) {
      const Shown& s = shown[i];
      int x0 = kW / 2 + static_cast<int>(s.centre.x - s.size.x / 2),
          y0 = kH / 2 - static_cast<int>(s.centre.y + s.size.y / 2);
      int x1 = x0 + static_cast<int>(s.size.x), y1 = y0 + static_cast<int>(s.size.y);
      struct Probe {
        int x, y;  // on screen
        int u, v;  // in the picture
      } probes[] = {
          {x0 + 11, y0 + 7, 11, 7},  {x0 + 12, y0 + 7, 12, 7},  {x0 + 11, y0 + 8, 11, 8},
          {x1 - 10, y1 - 6, 38, 26}, {x1 - 11, y1 - 6, 37, 26}, {x1 - 10, y1 - 7, 38, 25},
          {x1 - 1, y0 + 7, 47, 7},   {x0 + 11, y1 - 1, 11, 31}, {(x0 + x1) / 2, (y0 + y1) / 2, 24, 16},
          {x0 + 1, y0 + 1, 1, 1},    {x1 - 2, y1 - 2, 46, 30},
      };
      for (int t = 0; t < 2; ++t)
        for (const Probe& p : probes)
          EXPECT_EQ(Pixel(surfaces[t], p.x, p.y), Pixel(picture, p.u, p.v))
              << (t == 0 ? "direct" : "batched") << ", size " << s.size.x << " × " << s.size.y << ", at ("
              << p.x << ", " << p.y << ") for texel (" << p.u << ", " << p.v << ")";
    }
  }
  SDL_FreeSurface(picture);
}

TEST_F(BatchedDrawTest, ManyButtonsAreAFewGeometryCalls) {
  std::string face = MakeTestPicture(dir, "face", 30, 14, 0x3060A0);
  const char* words[] = {"μήλο", "σπίτι", "γάτα", "σκύλος", "ήλιος", "νερό", "βιβλίο", "δέντρο"};
  int n = 0;
  for (int row = 0; row < 15; ++row)
    for (int col = 0; col < 10; ++col, ++n) {
      Vec2 at{-145.0f + col * 32, 105.0f - row * 15};
      SceneObject* button = &Picture(face, at, {30, 14}, {0.9f, 0.95f, 1, 1})->Owner();
      Label(std::string(words[n % 8]) + " " + std::to_string(n), {0, 0}, {30, 14}, {0, 0, 0, 1}, button);
    }
  DrawBoth();
  EXPECT_GE(batched->LastFrameQuads(), 2 * n - 1) << "a picture and a label per button";
  EXPECT_LE(batched->LastFrameBatches(), 2) << n << " buttons";
  int worst = 0, off = 0;
  Compare(worst, off);
  EXPECT_LE(worst, 3);
  EXPECT_LE(off, 40);
}

TEST_F(BatchedDrawTest, LabelsThatKeepChangingReuseTheirAtlasSpace) {
  // A clock label changing every frame for a long while: old texts age out of the cache and their
  // places on the page are used again, so the pages stay as they were.
  TextLabel* clock = Label("0", {0, 0}, {200, 40}, {1, 1, 1, 1});
  for (int i = 0; i < 2000; ++i) {
    clock->text = "Χρόνος " + std::to_string(i);
    batched->Draw(engine);
  }
  EXPECT_EQ(batched->AtlasPages(), 1);
  EXPECT_LT(batched->Texts().Size(), 300u);
}

TEST(TextureAtlasTest, EdgesAreExtrudedIntoTheGutterAndRegionsAreFreed) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(sdl, nullptr);
  {
    TextureAtlas atlas(sdl, 64);
    // Two 10 × 10 squares side by side: red with a green right column, and blue.
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red, nullptr, 0xFFFF0000u);
    SDL_Rect column{9, 0, 1, 10};
    SDL_FillRect(red, &column, 0xFF00FF00u);
    SDL_FillRect(blue, nullptr, 0xFF0000FFu);
    AtlasRegion r = atlas.Add(red), b = atlas.Add(blue);
    ASSERT_TRUE(r.OnPage());
    ASSERT_TRUE(b.OnPage());
    EXPECT_EQ(r.texture, b.texture);
    EXPECT_EQ(atlas.Pages(), 1);
    // The whole page, copied 1:1 onto the target, shows what is around each region.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdl, r.texture, nullptr, nullptr);
    SDL_RenderFlush(sdl);
    int g = atlas.Packer().Gutter();
    for (int d = 1; d <= g; ++d) {
      EXPECT_EQ(Pixel(target, r.src.x - d, r.src.y + 5), 0xFFFF0000u) << "left gutter, " << d;
      EXPECT_EQ(Pixel(target, r.src.x + 9 + d, r.src.y + 5), 0xFF00FF00u) << "right gutter, " << d;
      EXPECT_EQ(Pixel(target, r.src.x - d, r.src.y - d), 0xFFFF0000u) << "corner, " << d;
      EXPECT_EQ(Pixel(target, b.src.x - d, b.src.y + 9 + d), 0xFF0000FFu) << "blue's corner, " << d;
    }
    // The page's white block, for plain rectangles.
    AtlasRegion white = atlas.White(0);
    EXPECT_EQ(Pixel(target, white.src.x, white.src.y), 0xFFFFFFFFu);

    // Freed, the place is taken again by the next item of that size.
    SDL_Rect was = r.src;
    atlas.Remove(r);
    EXPECT_EQ(r.texture, nullptr);
    AtlasRegion again = atlas.Add(blue);
    EXPECT_EQ(again.src.x, was.x);
    EXPECT_EQ(again.src.y, was.y);
    // Larger than a page: a texture of its own.
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 80, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    AtlasRegion own = atlas.Add(big);
    EXPECT_FALSE(own.OnPage());
    EXPECT_NE(own.texture, nullptr);
    EXPECT_EQ(atlas.PageOf(own.texture), -1);
    atlas.Remove(own);
    SDL_FreeSurface(big);
    SDL_FreeSurface(red);
    SDL_FreeSurface(blue);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

}  // namespace
