// The offscreen renderer on scenes built in code: colours, pictures, Greek text, fill amounts, rich
// text, caches, draw order, clipping, animations, the selection outline, the caret and shots.
#include "engine/backend/sdl/SdlRenderer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "tests/sdl/OffscreenScene.h"

using namespace askisi;

namespace {

const std::string kContent = std::string(ASKISI_SOURCE_DIR) + "/content/common";

struct Rgb {
  int r, g, b;
};

// Pixels that differ from the black background in a box (output pixels, top-left origin).
struct Ink {
  int count = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

PictureRef MakePicture(const std::string& relative) {
  auto p = std::make_shared<Picture>();
  p->path = relative;
  p->file = kContent + "/" + relative;
  p->name = std::filesystem::path(relative).stem().string();
  return p;
}

class SdlRendererTest : public askisi::testing::OffscreenScene {
 protected:
  void SetUp() override {
    OffscreenScene::SetUp();
    std::tie(surface, sdl) = AddTarget();
    ASSERT_NE(sdl, nullptr);
    MakeRenderer({kContent + "/fonts"});
    MakeCanvas();
  }
  void TearDown() override {
    renderer.reset();
    OffscreenScene::TearDown();
  }
  void MakeRenderer(std::vector<std::string> fonts) {
    renderer.reset();
    renderer = std::make_unique<SdlRenderer>(sdl, std::move(fonts));
    renderer->background = {0, 0, 0, 1};
  }

  Image* Plain(const std::string& name, Vec2 centre, Vec2 size, Color c, SceneObject* parent = nullptr) {
    Image* img = Box(name, centre, size, parent)->AddComponent<Image>();
    img->color = c;
    return img;
  }
  TextLabel* Label(const std::string& text, Vec2 centre, Vec2 size, float fontSize = 32) {
    TextLabel* t = Box("Text", centre, size)->AddComponent<TextLabel>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = {1, 1, 1, 1};
    return t;
  }

  void Draw() {
    renderer->Draw(engine);
    SDL_RenderFlush(sdl);
  }
  Rgb At(int x, int y) const {
    Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }
  // Engine coordinates (origin bottom-left) to the output's row.
  Rgb AtEngine(float x, float y) const { return At(static_cast<int>(x), kH - 1 - static_cast<int>(y)); }
  Ink InkIn(int x0, int y0, int x1, int y1) const {
    Ink ink;
    for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) {
        Rgb c = At(x, y);
        if (c.r + c.g + c.b > 60) {
          ++ink.count;
          ink.minX = std::min(ink.minX, x);
          ink.maxX = std::max(ink.maxX, x);
          ink.minY = std::min(ink.minY, y);
          ink.maxY = std::max(ink.maxY, y);
        }
      }
    return ink;
  }
  Ink AllInk() const { return InkIn(0, 0, kW, kH); }
  std::vector<bool> Mask() const {
    std::vector<bool> m(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Rgb c = At(x, y);
        m[y * kW + x] = c.r + c.g + c.b > 150;
      }
    return m;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, ImageColourPictureAndGreekTextLandWhereTheRectanglesAre) {
  Plain("Red", {-100, 40}, {60, 60}, {1, 0, 0, 1});
  Image* pic = Box("Square", {0, 40}, {60, 60})->AddComponent<Image>();
  pic->picture = MakePicture("pictures/shapes/τετράγωνο.png");
  Label("Ωμέγα", {0, -60}, {300, 60});
  Draw();

  // Red rectangle centred 100 px left of the screen's centre, 40 px above it.
  Rgb red = AtEngine(60, 160);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(red.b, 0);
  // Just outside it: background.
  Rgb out = AtEngine(60 - 35, 160);
  EXPECT_EQ(out.r + out.g + out.b, 0);

  // The picture's centre shows the picture's own centre colour.
  SDL_Surface* png = IMG_Load(pic->picture->file.c_str());
  ASSERT_NE(png, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  Uint32 p = static_cast<Uint32*>(argb->pixels)[(argb->h / 2) * (argb->pitch / 4) + argb->w / 2];
  Rgb expected{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF)};
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);
  Rgb drawn = AtEngine(160, 160);
  EXPECT_NEAR(drawn.r, expected.r, 8);
  EXPECT_NEAR(drawn.g, expected.g, 8);
  EXPECT_NEAR(drawn.b, expected.b, 8);
  EXPECT_GT(expected.b, expected.r) << "the square is blue";

  // The text is drawn inside its rectangle (y 30..90 from the bottom: rows 150..210) and nowhere else.
  Ink text = InkIn(10, 150, 310, 210);
  EXPECT_GT(text.count, 100);
  Ink below = InkIn(0, 212, kW, kH);
  EXPECT_EQ(below.count, 0);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(SdlRendererTest, GreekLettersAreRealGlyphsNotMissingGlyphBoxes) {
  TTF_Init();
  TTF_Font* font = TTF_OpenFont(renderer->Texts().RegularFontPath().c_str(), 40);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'Ω'));
  EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'ή'));
  // A letter the font lacks: whatever it shows is the missing-glyph box.
  char32_t missing = 0;
  for (char32_t c : {U'\u4E00', U'\u0F40', U'\uA000', U'\u1780'})
    if (!TTF_GlyphIsProvided32(font, c)) {
      missing = c;
      break;
    }
  TTF_CloseFont(font);
  TTF_Quit();
  ASSERT_NE(missing, 0u);

  TextLabel* label = Label("", {0, 0}, {300, 100}, 60);
  auto render = [&](const std::string& text) {
    label->text = text;
    Draw();
    return Mask();
  };
  std::string boxes;
  for (int i = 0; i < 3; ++i) {
    // UTF-8 of the missing letter (all candidates take three bytes).
    boxes += static_cast<char>(0xE0 | (missing >> 12));
    boxes += static_cast<char>(0x80 | ((missing >> 6) & 0x3F));
    boxes += static_cast<char>(0x80 | (missing & 0x3F));
  }
  auto greek = render("Ωήξ");
  auto box = render(boxes);
  auto omega = render("ΩΩΩ");
  int differ = 0, ink = 0;
  for (size_t i = 0; i < greek.size(); ++i) {
    differ += greek[i] != box[i];
    ink += greek[i];
  }
  EXPECT_GT(ink, 200);
  EXPECT_GT(differ, ink / 3) << "the Greek letters look like missing-glyph boxes";
  int omegaDiffer = 0;
  for (size_t i = 0; i < omega.size(); ++i)
    omegaDiffer += omega[i] != box[i];
  EXPECT_GT(omegaDiffer, 100);
}

TEST_F(SdlRendererTest, FillAmountDrawsOnlyTheLeftPart) {
  struct Case {
    float fill;
    bool picture;
  };
  for (Case c : {Case{1.0f, false}, Case{0.5f, false}, Case{0.25f, false}, Case{0.0f, false},
                 Case{0.5f, true}, Case{0.75f, true}}) {
    SCOPED_TRACE(::testing::Message() << "fill " << c.fill << (c.picture ? " picture" : " plain"));
    Image* bar = Plain("Bar", {0, 0}, {200, 40}, {0, 1, 0, 1});
    if (c.picture) bar->picture = MakePicture("pictures/ui/bar.png");
    bar->fillAmount = c.fill;
    Draw();
    // The bar spans x 60..260; count drawn columns along its middle row.
    int columns = 0, rightmost = -1;
    for (int x = 0; x < kW; ++x)
      if (At(x, kH / 2).g > 100) {
        ++columns;
        rightmost = x;
      }
    EXPECT_NEAR(columns, 200 * c.fill, c.picture ? 6 : 1.5);
    if (c.fill > 0) {
      EXPECT_NEAR(rightmost, 60 + 200 * c.fill - 1, c.picture ? 6 : 1.5);
    }
    engine.Destroy(bar->OwnerPtr());
    engine.Step(0);
  }
}

TEST_F(SdlRendererTest, PreserveAspectFitsThePictureInsideItsRectangle) {
  // bar.png is 256×32: in a 160×160 rectangle it is 160×20, centred; stretched it fills the square.
  Image* img = Box("Bar", {0, 0}, {160, 160})->AddComponent<Image>();
  img->picture = MakePicture("pictures/ui/bar.png");
  img->color = {0, 1, 0, 1};
  auto greenRows = [&] {
    int rows = 0, first = -1;
    for (int y = 0; y < kH; ++y)
      if (At(kW / 2, y).g > 100) {
        if (first < 0) first = y;
        ++rows;
      }
    return std::pair{rows, first};
  };
  Draw();
  EXPECT_NEAR(greenRows().first, 160, 2);
  img->preserveAspect = true;
  Draw();
  auto [rows, first] = greenRows();
  EXPECT_NEAR(rows, 20, 2);
  EXPECT_NEAR(first, 110, 2);
  EXPECT_EQ(AllInk().maxX - AllInk().minX + 1, 160);
}

TEST_F(SdlRendererTest, FontSizeFollowsTheCanvasScale) {
  TextLabel* t = Label("ΩΨ", {0, 0}, {200, 100}, 40);
  Draw();
  Ink full = AllInk();
  // A layout made for twice this screen draws at half size.
  canvas->GetComponent<Canvas>()->referenceSize = {640, 480};
  t->OwnerPtr()->GetUiRect()->sizeDelta = {400, 200};
  Draw();
  Ink half = AllInk();
  EXPECT_NEAR(half.maxY - half.minY, (full.maxY - full.minY) / 2.0, 2);
  EXPECT_NEAR(half.maxX - half.minX, (full.maxX - full.minX) / 2.0, 3);
}

TEST_F(SdlRendererTest, RichTextColourRunChangesThePixelsOfThatRunOnly) {
  TextLabel* t = Label("<color=#FF0000>ΑΑΑ</color>ΒΒΒ", {0, 0}, {300, 80}, 48);
  t->richText = true;
  t->alignment = TextAlignment::Left;
  Draw();
  Ink all = AllInk();
  ASSERT_GT(all.count, 100);
  // Red ink only in the first run, white ink only after it.
  int redMaxX = -1, whiteMinX = kW, red = 0, white = 0;
  for (int y = all.minY; y <= all.maxY; ++y)
    for (int x = all.minX; x <= all.maxX; ++x) {
      Rgb c = At(x, y);
      if (c.r > 180 && c.g < 60 && c.b < 60) {
        ++red;
        redMaxX = std::max(redMaxX, x);
      }
      if (c.r > 180 && c.g > 180 && c.b > 180) {
        ++white;
        whiteMinX = std::min(whiteMinX, x);
      }
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(white, 50);
  EXPECT_LT(redMaxX, whiteMinX);
  EXPECT_GT(redMaxX, all.minX + 40) << "three letters of red";

  // As plain text the tags show as typed, in the label's colour only.
  t->richText = false;
  Draw();
  int plainRed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      plainRed += At(x, y).r > 180 && At(x, y).g < 60;
  EXPECT_EQ(plainRed, 0);
  EXPECT_GT(AllInk().maxX - AllInk().minX, all.maxX - all.minX);
}

TEST_F(SdlRendererTest, UnchangedTextIsNotRenderedAgain) {
  TextLabel* a = Label("Αποτελέσματα", {0, 40}, {300, 60});
  TextLabel* b = Label("Σωστό!", {0, -40}, {300, 60});
  b->richText = true;
  b->text = "<b>Σωστό!</b> <color=#00FF00>3</color>";
  Draw();
  size_t entries = renderer->Texts().Size();
  int64_t renders = renderer->Texts().Renders();
  EXPECT_EQ(renders, 2);
  for (int i = 0; i < 100; ++i) {
    engine.Step(1.0f / 60);
    Draw();
  }
  EXPECT_EQ(renderer->Texts().Size(), entries);
  EXPECT_EQ(renderer->Texts().Renders(), renders);

  // A plain label's colour or fade is a tint of the same texture; new words are a new texture.
  a->color = {1, 0.5f, 0, 0.5f};
  Draw();
  EXPECT_EQ(renderer->Texts().Renders(), renders);
  a->text = "Βαθμολογίες";
  Draw();
  EXPECT_EQ(renderer->Texts().Renders(), renders + 1);

  // A counter that changes every frame does not keep every old value.
  for (int i = 0; i < 600; ++i) {
    a->text = std::to_string(i);
    Draw();
  }
  EXPECT_LT(renderer->Texts().Size(), 300u);
}

TEST_F(SdlRendererTest, AlignmentPlacesTheTextInTheRectangle) {
  struct Case {
    TextAlignment align;
    int h, v;  // -1 left/top, 0 centre, 1 right/bottom
  };
  // The rectangle spans x 10..310 and rows 20..220.
  for (Case c : {Case{TextAlignment::TopLeft, -1, -1}, Case{TextAlignment::Center, 0, 0},
                 Case{TextAlignment::BottomRight, 1, 1}, Case{TextAlignment::Top, 0, -1},
                 Case{TextAlignment::Left, -1, 0}}) {
    SCOPED_TRACE(::testing::Message() << "alignment " << static_cast<int>(c.align));
    TextLabel* t = Label("Αα", {0, 0}, {300, 200}, 40);
    t->alignment = c.align;
    Draw();
    Ink ink = AllInk();
    ASSERT_GT(ink.count, 20);
    float cx = (ink.minX + ink.maxX) / 2.0f, cy = (ink.minY + ink.maxY) / 2.0f;
    if (c.h < 0) {
      EXPECT_LT(ink.minX, 20);
    }
    if (c.h == 0) {
      EXPECT_NEAR(cx, 160, 6);
    }
    if (c.h > 0) {
      EXPECT_GT(ink.maxX, 298);
    }
    if (c.v < 0) {
      EXPECT_LT(ink.minY, 40);
    }
    if (c.v == 0) {
      EXPECT_NEAR(cy, 120, 10);
    }
    if (c.v > 0) {
      EXPECT_GT(ink.maxY, 200);
    }
    engine.Destroy(t->OwnerPtr());
    engine.Step(0);
  }
}

TEST_F(SdlRendererTest, LongTextWrapsToTheRectangleWidthUnlessWrappingIsOff) {
  const std::string text = "Όνομά σου και Αποθήκευση Αποτελέσματα Βαθμολογίες";
  TextLabel* t = Label(text, {0, 0}, {140, 200}, 24);
  t->alignment = TextAlignment::TopLeft;
  Draw();
  Ink wrapped = AllInk();
  // The rectangle spans x 90..230.
  EXPECT_GE(wrapped.minX, 90);
  EXPECT_LE(wrapped.maxX, 231);
  EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * 24);

  t->wrap = false;
  Draw();
  Ink line = AllInk();
  EXPECT_LT(line.maxY - line.minY, 40);
  EXPECT_GT(line.maxX, 300);

  // A single word wider than the rectangle is split between letters rather than overflowing.
  t->wrap = true;
  t->text = "Αααααααααααααααααααααα";
  Draw();
  Ink split = AllInk();
  EXPECT_LE(split.maxX, 231);
  EXPECT_GT(split.maxY - split.minY, 30);
}

TEST_F(SdlRendererTest, ALineIsDrawnToItsLastLetter) {
  // Words measured one by one add up to less than the whole line drawn at once; the line's
  // picture must still hold all of it.
  const std::string text = "Ταίριαξε κάθε χρώμα με κάτι που έχει";
  TextLabel* t = Label(text, {0, 0}, {320, 60}, 14);
  t->bold = true;
  Draw();
  Ink drawn = AllInk();
  TTF_Font* font = renderer->Texts().Font(14, true, false);
  ASSERT_NE(font, nullptr);
  SDL_Surface* whole = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  ASSERT_NE(whole, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(whole, SDL_PIXELFORMAT_ARGB8888, 0);
  int minX = argb->w, maxX = -1;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if ((static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24) > 20) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  SDL_FreeSurface(argb);
  SDL_FreeSurface(whole);
  ASSERT_LT(maxX - minX, 320) << "the test needs a line that fits";
  EXPECT_NEAR(drawn.maxX - drawn.minX, maxX - minX, 2);
}

TEST_F(SdlRendererTest, DrawOrderActiveFlagsEnabledAndSortOrder) {
  Plain("Under", {0, 0}, {100, 100}, {1, 0, 0, 1});
  Plain("Over", {20, 0}, {100, 100}, {0, 0, 1, 1});
  Image* hidden = Plain("Hidden", {-100, 0}, {40, 40}, {0, 1, 0, 1});
  Image* disabled = Plain("Disabled", {100, 0}, {40, 40}, {0, 1, 0, 1});
  hidden->Owner().SetActive(false);
  disabled->enabled = false;
  // A child is drawn over its parent.
  Plain("Child", {0, 0}, {10, 10}, {1, 1, 1, 1}, &Plain("Parent", {0, 80}, {40, 30}, {1, 0, 0, 1})->Owner());
  Draw();
  EXPECT_EQ(AtEngine(160 + 10, 120).b, 255);  // overlap: the later sibling
  EXPECT_EQ(AtEngine(160 - 40, 120).r, 255);  // only the first one
  EXPECT_EQ(AtEngine(60, 120).g, 0);          // hidden object
  EXPECT_EQ(AtEngine(260, 120).g, 0);         // disabled image
  Rgb child = AtEngine(160, 200);
  EXPECT_EQ(child.r + child.g + child.b, 3 * 255);

  // A canvas with a higher sort order is drawn on top though it comes first in the scene.
  SceneObject* top = engine.CreateUiObject("TopCanvas");
  top->AddComponent<Canvas>()->sortOrder = 5;
  top->SetSiblingIndex(0);
  Plain("Cover", {0, 0}, {40, 40}, {0, 1, 0, 1}, top);
  Draw();
  EXPECT_EQ(AtEngine(160, 120).g, 255);
  top->GetComponent<Canvas>()->sortOrder = -5;
  Draw();
  EXPECT_EQ(AtEngine(160, 120).g, 0);
}

TEST_F(SdlRendererTest, ScrollViewClipsItsContent) {
  SceneObject* view = Box("View", {0, 0}, {100, 100});
  view->AddComponent<ScrollView>();
  Plain("Content", {0, 0}, {100, 300}, {0, 1, 0, 1}, view);
  Draw();
  // The view spans rows 70..170; the content would reach rows -30..270.
  EXPECT_EQ(At(160, 120).g, 255);
  EXPECT_EQ(At(160, 60).g, 0);
  EXPECT_EQ(At(160, 180).g, 0);
  Ink ink = AllInk();
  EXPECT_EQ(ink.minY, 70);
  EXPECT_EQ(ink.maxY, 169);
  // Drawing after the view is not clipped.
  Plain("After", {0, 100}, {20, 20}, {1, 0, 0, 1});
  Draw();
  EXPECT_EQ(At(160, 20).r, 255);
}

TEST_F(SdlRendererTest, MissingPictureAndMissingFontDrawPlaceholdersAndLogOnce) {
  Image* img = Box("Broken", {-80, 0}, {60, 60})->AddComponent<Image>();
  img->picture = MakePicture("pictures/none/does-not-exist.png");
  Draw();
  Draw();
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "does-not-exist.png"));
  EXPECT_GT(InkIn(50, 90, 110, 150).count, 1000);

  Log::Clear();
  MakeRenderer({"/nonexistent/fonts"});
  Label("Γεια", {80, 0}, {100, 60});
  for (int i = 0; i < 3; ++i)
    Draw();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "DejaVuSans.ttf"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 2);  // the font, and the picture again (a new cache)
  EXPECT_GT(InkIn(190, 90, 290, 150).count, 500);
}

TEST_F(SdlRendererTest, AnimatorStatesMoveAndTint) {
  Image* img = Plain("Pair", {0, 0}, {100, 100}, {0.5f, 0.5f, 0.5f, 1});
  Animator* anim = img->Owner().AddComponent<Animator>();
  anim->states = {"PairIdle", "PairSelect", "PairCorrect", "PairWrong", "Bounce"};
  auto width = [&] {
    Ink ink = AllInk();
    return ink.maxX - ink.minX + 1;
  };
  Draw();
  EXPECT_EQ(width(), 100);

  anim->Play("PairSelect");
  anim->stateTime = 0.45f;  // the top of the pulse
  Draw();
  EXPECT_NEAR(width(), 108, 1.5);

  anim->Play("PairCorrect");
  anim->stateTime = 0.5f;
  Draw();
  Rgb green = At(160, 120);
  EXPECT_GT(green.g, green.r + 40);
  anim->stateTime = 5;  // faded out
  Draw();
  Rgb after = At(160, 120);
  EXPECT_NEAR(after.g, after.r, 2);

  anim->Play("PairWrong");
  anim->stateTime = 0.1f;
  Draw();
  Rgb red = At(160, 120);
  EXPECT_GT(red.r, red.g + 40);
  // The shake moves the button sideways at some moment early on.
  bool moved = false;
  for (float t = 0.0f; t < 0.4f; t += 0.02f) {
    anim->stateTime = t;
    Draw();
    moved = moved || AllInk().minX != 110;
  }
  EXPECT_TRUE(moved);

  // Any other defined state gives a short highlight; an undefined one shows nothing.
  anim->Play("Bounce");
  Draw();
  EXPECT_GT(At(160, 120).r, 140);
  anim->Play("NotDefined");
  Draw();
  EXPECT_NEAR(At(160, 120).r, 128, 2);
  EXPECT_EQ(width(), 100);

  // A playing legacy clip pulses; a stopped one does not.
  anim->Play("PairIdle");
  auto* legacy = img->Owner().AddComponent<LegacyAnimation>();
  legacy->Play();
  legacy->time = legacy->length / 2;
  Draw();
  EXPECT_GT(width(), 105);
  legacy->playing = false;
  Draw();
  EXPECT_EQ(width(), 100);
}

// A card's flash tints the card, and a picture on it that keeps its own colours stays as it is.
TEST_F(SdlRendererTest, AFlashLeavesAPictureThatKeepsItsColoursAlone) {
  Image* card = Plain("Card", {0, 0}, {200, 100}, {0.5f, 0.5f, 0.5f, 1});
  Image* picture = Plain("Picture", {0, 0}, {40, 40}, {1.0f, 0.85f, 0.1f, 1}, &card->Owner());
  Animator* anim = card->Owner().AddComponent<Animator>();
  anim->states = {"PairCorrect"};
  anim->Play("PairCorrect");
  anim->stateTime = 0.3f;
  struct Case {
    bool tinted;
    bool pictureChanges;
  };
  for (Case k : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(k.tinted);
    picture->animationTint = k.tinted;
    Draw();
    Rgb onCard = At(160 - 80, 120), onPicture = At(160, 120);
    EXPECT_GT(onCard.g, onCard.r + 40);  // the card flashes green either way
    const bool changed = std::abs(onPicture.r - 255) > 8 || std::abs(onPicture.b - 25) > 8;
    EXPECT_EQ(changed, k.pictureChanges) << onPicture.r << " " << onPicture.g << " " << onPicture.b;
  }
}

TEST_F(SdlRendererTest, SelectionOutlineOnlyWhileNavigatingByKeys) {
  SceneObject* events = engine.CreateObject("EventSystem");
  EventSystem* es = events->AddComponent<EventSystem>();
  Image* button = Plain("Button", {0, 0}, {100, 60}, {0.2f, 0.2f, 0.8f, 1});
  es->SetSelected(button->OwnerPtr());
  Draw();
  Ink plain = AllInk();
  EXPECT_EQ(plain.minX, 110);
  renderer->showSelection = true;
  Draw();
  Ink outlined = AllInk();
  EXPECT_LT(outlined.minX, 110);
  EXPECT_GT(outlined.count, plain.count);
  // A warm ring a few pixels outside the button, which itself stays as it was.
  Rgb ring = At(110 - 4, 120);
  EXPECT_GT(ring.r, 200);
  EXPECT_GT(ring.g, 150);
  EXPECT_LT(ring.b, 100);
  EXPECT_EQ(At(160, 120).b, 204);
  // Thick enough to see from a desk: at least five warm pixels across, left of the button.
  int warm = 0;
  for (int x = 109; x >= 90; --x) {
    Rgb c = At(x, 120);
    if (c.r > 200 && c.g > 150 && c.b < 100) ++warm;
  }
  EXPECT_GE(warm, 5);
  // Nothing selected: nothing outlined.
  es->SetSelected(nullptr);
  Draw();
  EXPECT_EQ(AllInk().count, plain.count);
}

// A long word on a small card: wrapped to the card it is taller than the card; fitted, every
// letter stays on the card.
// A word wider than its card: kept whole and drawn smaller (words are whole by default, with or
// without bestFit); with whole words off and no bestFit it is broken at its own size and its
// lines run below the card.
TEST_F(SdlRendererTest, BestFitKeepsALongWordInsideItsCard) {
  TextLabel* label = Label("ηλεκτροκαρδιογράφημα", {0, 0}, {120, 60}, 32);
  label->minFontSize = 6;
  struct Case {
    bool bestFit, wholeWords;
    bool inside;
  };
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                 Case{true, true, true}}) {
    label->bestFit = c.bestFit;
    label->wholeWords = c.wholeWords;
    Draw();
    Ink all = AllInk();
    ASSERT_GT(all.count, 50);
    bool inside = all.minX >= 100 && all.maxX < 220 && all.minY >= 90 && all.maxY < 150;
    EXPECT_EQ(inside, c.inside) << "bestFit " << c.bestFit << ", wholeWords " << c.wholeWords << ": ink from "
                                << all.minX << "," << all.minY << " to " << all.maxX << "," << all.maxY;
  }
}

// A matched card (no longer interactable) must not look like one still to be picked.
TEST_F(SdlRendererTest, NonInteractableButtonDrawsItsDisabledLook) {
  Image* card = Plain("Card", {0, 0}, {100, 60}, {1, 0.5f, 0.25f, 1});
  Button* button = card->Owner().AddComponent<Button>();
  engine.RunPendingStarts();
  engine.Step(1.0f / 60);
  Draw();
  Rgb live = At(160, 120);
  EXPECT_EQ(live.r, 255);
  EXPECT_EQ(live.g, 128);
  button->interactable = false;
  button->fadeDuration = 0;
  engine.Step(1.0f / 60);
  Draw();
  // Over the black background: the colour times the disabled tint, at its opacity.
  Color d = button->disabledColor;
  Rgb dim = At(160, 120);
  EXPECT_NEAR(dim.r, 255 * d.r * d.a, 3);
  EXPECT_NEAR(dim.g, 128 * d.g * d.a, 3);
  EXPECT_LT(dim.r, live.r / 2);
}

TEST_F(SdlRendererTest, FocusedFieldShowsABlinkingCaretAfterTheText) {
  SceneObject* fieldObj = Box("Field", {0, 0}, {240, 60});
  fieldObj->SetActive(false);
  auto* field = fieldObj->AddComponent<TextInputField>();
  SceneObject* textObj = Box("Text", {0, 0}, {240, 60}, fieldObj);
  auto* label = textObj->AddComponent<TextLabel>();
  label->color = {1, 1, 1, 1};
  label->alignment = TextAlignment::Left;
  field->textComponent = label;
  fieldObj->SetActive(true);
  engine.RunPendingStarts();
  field->SetText("Νίκη");
  Draw();
  Ink text = AllInk();
  ASSERT_GT(text.count, 50);

  field->ActivateInputField();
  engine.clock.unscaledTime = 0.1;  // the caret's on phase
  Draw();
  Ink on = AllInk();
  EXPECT_GT(on.maxX, text.maxX + 1);
  engine.clock.unscaledTime = 0.8;  // its off phase
  Draw();
  EXPECT_EQ(AllInk().maxX, text.maxX);

  // An empty focused field still shows where typing goes.
  field->SetText("");
  engine.clock.unscaledTime = 0.1;
  Draw();
  EXPECT_GT(AllInk().count, 10);
  field->DeactivateInputField();
  Draw();
  EXPECT_EQ(AllInk().count, 0);
}

TEST_F(SdlRendererTest, CameraCanvasIsDrawnWhereTheUiHitTestsIt) {
  SceneObject* camObj = engine.CreateObject("Main Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  cam->size = 5;
  camObj->GetPlacement().SetLocalPosition({3, 1, -10});
  SceneObject* world = engine.CreateUiObject("WorldCanvas");
  Canvas* wc = world->AddComponent<Canvas>();
  wc->renderMode = RenderMode::world;
  world->GetUiRect()->sizeDelta = {4, 2};
  world->GetPlacement().SetLocalPosition({2, 0, 0});
  Image* img = Box("Panel", {0, 0}, {2, 2}, world)->AddComponent<Image>();
  img->color = {0, 1, 0, 1};
  engine.RunLayout();
  Rect2 hit = ScreenRectOf(*img->Owner().GetUiRect());
  Draw();
  Ink ink = AllInk();
  ASSERT_GT(ink.count, 100);
  // The engine rectangle's bottom-left (x, y) is the output's column x and row (height - y - height).
  EXPECT_NEAR(ink.minX, hit.x, 1);
  EXPECT_NEAR(ink.maxX + 1, hit.x + hit.width, 1);
  EXPECT_NEAR(ink.minY, kH - (hit.y + hit.height), 1);
  EXPECT_NEAR(ink.maxY + 1, kH - hit.y, 1);
  // 2 world units at 24 pixels per unit (240 px for 10 units of view).
  EXPECT_NEAR(hit.width, 48, 0.5);
}

TEST(SdlShotTest, RenderShotWritesAPngOfTheAskedSizeAndKeepsTheScreenSize) {
  Log::Clear();
  RegisterAllTypes();
  Engine engine;
  InstallUi(engine);
  SceneObject* canvas = engine.CreateUiObject("Canvas");
  canvas->AddComponent<Canvas>()->referenceSize = {1280, 720};
  SceneObject* o = engine.CreateUiObject("Half", canvas);
  UiRect* r = o->GetUiRect();
  r->anchorMin = {0, 0};
  r->anchorMax = {0.5f, 1};
  r->sizeDelta = {0, 0};
  o->AddComponent<Image>()->color = {1, 1, 0, 1};
  std::string path = std::string(ASKISI_BINARY_DIR) + "/sdl-shot-test.png";
  std::remove(path.c_str());
  std::string error;
  ASSERT_TRUE(RenderShot(engine, 400, 300, path, error)) << error;
  EXPECT_EQ(engine.screenSize, (Vec2{1280, 720}));
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 400);
  EXPECT_EQ(png->h, 300);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  auto px = [&](int x, int y) {
    return static_cast<Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] & 0xFFFFFF;
  };
  EXPECT_EQ(px(100, 150), 0xFFFF00u);  // the left half: the yellow image
  EXPECT_NE(px(300, 150), 0xFFFF00u);  // the right half: background
  SDL_FreeSurface(argb);
  SDL_FreeSurface(png);

  EXPECT_FALSE(RenderShot(engine, 0, 300, path, error));
  EXPECT_FALSE(RenderShot(engine, 100, 100, "/nonexistent/dir/shot.png", error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos);
}

}  // namespace
