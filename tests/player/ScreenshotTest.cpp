// Screenshots of every screen made by `askisi shot` (after a script where the screen is mid-play),
// checked the way a person looks at them: something is drawn, the buttons are all there, the
// Greek texts are letters and not boxes; on a phone held upright the screens that are laid out for
// it use the whole screen at a finger's size. With ASKISI_UPDATE_SCREENSHOTS=1 the shots are also
// copied to docs/screenshots/ (tests/player/update-screenshots.sh does that).
#if ASKISI_PLAYER_TESTS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Engine.h"
#include "engine/core/TextForms.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "tests/player/ShotPicture.h"
#include "tests/player/TextInk.h"
#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace askisi::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSource = ASKISI_SOURCE_DIR;
constexpr int kWidth = 1280, kHeight = 720;

struct ButtonColour {
  const char* hex;
  int count;  // patches of this fill colour as large as a button
};

// A piece held by the pointer: its colour shows under the pointer and no longer at its home.
struct Carried {
  const char* hex;
  int pointerX, pointerY;  // engine pixels (origin bottom-left), as in the script
  int homeX, homeY;
};

struct ShotCase {
  const char* name;                 // the test's and the picture's name
  const char* start;                // the start scene
  const char* script;               // under tests/player/shots/, or ""
  std::vector<const char*> scenes;  // every scene the shot goes through
  std::vector<ButtonColour> buttons = {};
  std::vector<const char*> labels = {};  // Greek single-line labels, by path
  const char* covered = nullptr;         // a colour that must be gone from the screen (under a blocker)
  std::vector<Carried> carried = {};
  int width = kWidth, height = kHeight;
  // The labels' font family as "DIR/NAME" (NAME-Regular.ttf, NAME-Bold.ttf); null: DejaVu Sans.
  const char* font = nullptr;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<ShotCase>& Cases() {
  // The button colours are the scenes' own; pair buttons that are picked or matched change colour,
  // so mid-play fewer of them keep the plain one.
  static const std::vector<ShotCase> cases = {
      {.name = "menu",
       .start = "CS_StartMenu",
       .script = "",
       .scenes = {"CS_StartMenu"},
       // Four topic tiles of each of the six colours, the learner's own five buttons below them.
       .buttons = {{"#2F6DB5", 4}, {"#2E7D32", 4}, {"#B35900", 7}, {"#6A4C9C", 5}, {"#00796B", 4},
                   {"#AD1457", 4}, {"#5F6F7D", 1}},
       // Labels that are one line on either screen, as the letters are compared a line at a time.
       .labels = {"Canvas/Title", "Canvas/Subtitle", "Canvas/Buttons/TP_Fruit/Text",
                  "Canvas/Buttons/TP_Vegetables/Text", "Canvas/RC_Progress/Text", "Canvas/CS_Settings/Text",
                  "Canvas/HS_HighScores/Text"}},
      // The menu's second page, were the topics more than a page holds: the page buttons' previous
      // one, and the learner's own buttons of every page (name, progress, settings, results, scores).
      {.name = "menu-page-2",
       .start = "CS_StartMenu",
       .script = "CS_StartMenu-page-2.script",
       .scenes = {"CS_StartMenu"},
       .buttons = {{"#2F6DB5", 2}, {"#2E7D32", 2}, {"#B35900", 5}, {"#6A4C9C", 3}, {"#00796B", 2},
                   {"#AD1457", 2}, {"#5F6F7D", 1}, {"#37474F", 1}},
       .labels = {"Canvas/Title", "Canvas/Buttons/TP_Weather/Text", "Canvas/HS_HighScores/Text",
                  "Canvas/PageText", "Canvas/RC_Progress/Text"}},
      // The settings: four choice buttons and the way back.
      {.name = "settings",
       .start = "CS_Settings",
       .script = "",
       .scenes = {"CS_Settings"},
       .buttons = {{"#2F6DB5", 4}, {"#5F6F7D", 1}},
       .labels = {"Canvas/Title", "Canvas/Rows/TextSize/Caption", "Canvas/Rows/Palette/Choice/Text",
                  "Canvas/Back/Text"}},
      // Larger text, high contrast and OpenDyslexic, then the text-text exercise mid-play: the
      // palette's calm forms of the scene's colours, black and white text, numbers in OpenDyslexic.
      {.name = "settings-large-contrast",
       .start = "CS_Settings",
       .script = "CS_Settings-large-contrast.script",
       .scenes = {"CS_Settings", "MP_TextText"},
       .buttons = {{"#2E5753", 5}, {"#574A6D", 1}, {"#6F4720", 1}},
       .labels = {"Canvas/LevelText", "Canvas/PauseButton/Text"}},
      // Gentium Plus, then the picture-word exercise mid-play: every Greek text in the reading
      // font (none of it falls back to DejaVu Sans), as on the exercise's own shot otherwise.
      {.name = "settings-reading-font",
       .start = "CS_Settings",
       .script = "CS_Settings-reading-font.script",
       .scenes = {"CS_Settings", "MP_PictureWord"},
       .buttons = {{"#2F6DB5", 5}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"},
       .font = "/usr/share/fonts/truetype/gentiumplus/GentiumPlus"},
      {.name = "matching-picture-word",
       .start = "MP_PictureWord",
       .script = "MP_PictureWord.script",
       .scenes = {"MP_PictureWord"},
       .buttons = {{"#2F6DB5", 5}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      {.name = "matching-text-text",
       .start = "MP_TextText",
       .script = "MP_TextText.script",
       .scenes = {"MP_TextText"},
       .buttons = {{"#1F6F68", 5}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      // A second after a match the matched cards are drawn in their disabled look: six plain cards.
      {.name = "matching-text-text-matched",
       .start = "MP_TextText",
       .script = "MP_TextText-matched.script",
       .scenes = {"MP_TextText"},
       .buttons = {{"#1F6F68", 6}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      {.name = "matching-picture-sound",
       .start = "MP_PictureSound",
       .script = "MP_PictureSound.script",
       .scenes = {"MP_PictureSound"},
       .buttons = {{"#E07B39", 5}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      {.name = "matching-picture-picture",
       .start = "MP_PicturePicture",
       .script = "MP_PicturePicture.script",
       .scenes = {"MP_PicturePicture"},
       .buttons = {{"#D6E4F0", 5}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      {.name = "matching-choices",
       .start = "MP_Choices",
       .script = "MP_Choices.script",
       .scenes = {"MP_Choices"},
       .buttons = {{"#2F6DB5", 8}, {"#6A4C9C", 1}, {"#A65300", 1}},
       .labels = {"Canvas/Instruction", "Canvas/PauseButton/Text"}},
      {.name = "dragdrop-sorting",
       .start = "DD_Sorting",
       .script = "DD_Sorting.script",
       .scenes = {"DD_Sorting"},
       .buttons = {{"#2F6DB5", 1}, {"#B35900", 1}},
       .labels = {"Canvas/Title", "Canvas/PanelFruit/Label", "Canvas/BackButton/Text"},
       .carried = {{"#E53935", 330, 380, 256, 245}}},
      {.name = "dragdrop-words-under-pictures",
       .start = "DD_WordsUnderPictures",
       .script = "DD_WordsUnderPictures.script",
       .scenes = {"DD_WordsUnderPictures"},
       .buttons = {{"#2F6DB5", 1}, {"#FFD166", 4}},
       .labels = {"Canvas/Title", "Canvas/BackButton/Text"},
       .carried = {{"#FFD166", 700, 300, 845, 43}}},
      {.name = "records-review",
       .start = "RC_NameEntry",
       .script = "RC_Review.script",
       .scenes = {"RC_NameEntry", "RC_Quiz", "RC_Review"},
       .buttons = {{"#5F6F7D", 1}, {"#2F6DB5", 1}},
       .labels = {"Canvas/Title", "Canvas/Lists/List1/Heading", "Canvas/Lists/List1/View/Content/Row[0]",
                  "Canvas/ToQuiz/Text"}},
      {.name = "records-progress",
       .start = "RC_NameEntry",
       .script = "RC_Progress.script",
       .scenes = {"RC_NameEntry", "RC_Quiz", "MP_TextText", "RC_Progress"},
       .buttons = {{"#2F6DB5", 2}, {"#5F6F7D", 1}, {"#2E7D32", 1}},
       .labels = {"Canvas/Title", "Canvas/Progress/Filter/Learner", "Canvas/Progress/Back/Text",
                  "Canvas/Progress/List/Header/Exercise"}},
      // The blocker dims everything behind the window: the page's background and its buttons'
      // plain colours are gone, the window's two buttons are bright.
      {.name = "highscores-input-window",
       .start = "HS_HighScores",
       .script = "HS_HighScores.script",
       .scenes = {"HS_HighScores"},
       .buttons = {{"#2E7D32", 1}, {"#A33A36", 1}, {"#5F6F7D", 0}},
       .labels = {"ModalCanvas/Window/okBtn/Text", "ModalCanvas/Window/cancelBtn/Text"},
       .covered = "#F4F1E8"},
  };
  return cases;
}

// The menu, the matching screens, the drag-and-drop screens, the settings and the progress screen again
// on a 720 x 1280 portrait screen. Pieces are carried by screen coordinates laid out for landscape, so the
// drag-and-drop twins show their starting screen.
std::vector<ShotCase> WithPortraitTwins() {
  std::vector<ShotCase> all = Cases();
  for (const ShotCase& c : Cases()) {
    std::string name = c.name;
    if (name.rfind("menu", 0) != 0 && name.rfind("matching-", 0) != 0 && name.rfind("dragdrop-", 0) != 0 &&
        name != "settings" && name != "records-progress")
      continue;
    ShotCase p = c;
    static std::list<std::string> names;  // the cases keep pointers to their names
    names.push_back(name + "-portrait");
    p.name = names.back().c_str();
    p.width = 720;
    p.height = 1280;
    if (!p.carried.empty()) {
      p.script = "";
      p.carried.clear();
    }
    all.push_back(p);
  }
  return all;
}

using askisi::testing::ShellQuote;

// Runs the askisi executable from the source folder; stdout and stderr together.
int RunAskisi(const std::string& args, std::string& output) {
  askisi::testing::AskisiResult r = askisi::testing::RunAskisi(args);
  output += r.out;
  return r.code;
}

Rgb ToRgb(Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// A label as laid out on the screen of the shot: its box in picture pixels and how it is drawn.
struct PlacedLabel {
  std::string text;
  int px = 0;
  bool bold = false;
  Rgb colour;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A text cache on a software renderer, for the sizes fitted labels are drawn at.
TextCache& Texts() {
  static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  static TextCache cache(renderer, {kSource + "/content/common/fonts"});
  return cache;
}

// The same start, seed and script as the shot, played in this process, for where the labels are.
// Overlay canvases at the reference size map world units to screen pixels one to one.
bool PlaceLabels(const ShotCase& c, const fs::path& data, std::vector<PlacedLabel>& out, std::string& error) {
  fs::path previousData = DataDirectory();
  RunnerSession session;
  SessionOptions o;
  o.content = kSource + "/content";
  o.start = c.start;
  o.data = data.string();
  o.seed = 1;
  o.width = c.width;
  o.height = c.height;
  bool ok = session.Open(o, error) && session.LoadStart(error);
  if (ok && *c.script) {
    std::ifstream in(kSource + "/tests/player/shots/" + c.script);
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript parsed = ParseScript(text.str());
    std::ostringstream quiet;
    ok = parsed.ok && ScriptRunner(session.GetEngine(), c.script, quiet, quiet).Run(parsed.commands) == 0;
    if (!ok) error = "the script does not run in-process: " + parsed.error.message + quiet.str();
  }
  if (ok) {
    Engine& engine = session.GetEngine();
    engine.RunLayout();
    for (const char* path : c.labels) {
      SceneObject* o = engine.FindByPath(path);
      TextLabel* label = o ? o->GetComponent<TextLabel>() : nullptr;
      if (!label || !o->GetUiRect()) {
        error = std::string("no text label at ") + path;
        ok = false;
        break;
      }
      PlacedLabel p;
      p.text = RichText::Strip(label->text);
      // Overlay canvases draw in screen pixels; a scaled canvas scales its labels' letters too.
      float unit = std::fabs(o->GetUiRect()->WorldScale().y);
      p.px = static_cast<int>(std::lround(label->fontSize * unit));
      p.bold = label->bold;
      p.colour = ToRgb(label->color);
      auto corners = o->GetUiRect()->WorldCorners();
      float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
      for (auto& k : corners) {
        minX = std::min(minX, k.x), maxX = std::max(maxX, k.x);
        minY = std::min(minY, k.y), maxY = std::max(maxY, k.y);
      }
      p.x0 = static_cast<int>(std::floor(minX));
      p.x1 = static_cast<int>(std::ceil(maxX));
      p.y0 = c.height - static_cast<int>(std::ceil(maxY));
      p.y1 = c.height - static_cast<int>(std::floor(minY));
      // A label that is fitted to its box is drawn at the size the fit chose, as the renderer does.
      if (label->bestFit || (label->wholeWords && label->wrap)) {
        TextCache::Request r;
        r.text = &p.text;
        r.bold = label->bold;
        r.pixelSize = p.px;
        r.scale = unit;
        r.wrapWidth = label->wrap ? static_cast<int>(std::lround(maxX - minX)) : 0;
        r.keepWordsWhole = label->wholeWords;
        int boxW = static_cast<int>(std::floor(maxX - minX));
        int boxH = label->bestFit ? static_cast<int>(std::floor(maxY - minY)) : 1 << 24;
        p.px = Texts().FitPixelSize(r, boxW, boxH, static_cast<int>(std::lround(label->minFontSize * unit)));
      }
      out.push_back(p);
    }
  }
  SetDataDirectory(previousData);
  return ok;
}

// Whether the scene shown (the last one the shot goes through) lets a portrait screen change its
// scale (a canvas matching the width or height); a scene that keeps the fit of its landscape design
// is not laid out for portrait yet.
bool LaidOutForPortrait(const ShotCase& c, const fs::path& data) {
  fs::path previousData = DataDirectory();
  RunnerSession session;
  SessionOptions o;
  o.content = kSource + "/content";
  o.start = c.scenes.empty() ? c.start : c.scenes.back();
  o.data = data.string();
  o.width = c.width;
  o.height = c.height;
  std::string error;
  bool matched = false;
  if (session.Open(o, error) && session.LoadStart(error))
    session.GetEngine().ForEachObject([&](SceneObject* obj) {
      if (Canvas* canvas = obj->GetComponent<Canvas>())
        matched = matched || canvas->screenMatchMode != ScreenMatchMode::fit;
      return true;
    });
  SetDataDirectory(previousData);
  return matched;
}

class Screenshot : public ::testing::TestWithParam<ShotCase> {
 protected:
  static void SetUpTestSuite() { TTF_Init(); }
  static void TearDownTestSuite() { TTF_Quit(); }

  // The same text drawn by SDL_ttf in the font the renderer uses, as ink.
  static TextInk Render(const std::string& text, int px, bool bold, const char* family = nullptr) {
    std::string font =
        family ? FamilyFile(family, bold)
               : kSource + "/content/common/fonts/" + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(font.c_str(), px);
    if (!f) return {};
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    TextInk ink;
    if (s) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      ink = TextInk::FromSurface(argb);
      SDL_FreeSurface(argb);
      SDL_FreeSurface(s);
    }
    TTF_CloseFont(f);
    return ink;
  }

  static std::string FamilyFile(const char* family, bool bold) {
    return std::string(family) + (bold ? "-Bold.ttf" : "-Regular.ttf");
  }

  // The text as a font without Greek shows it: every letter the "missing glyph" box.
  static std::string AsMissingGlyphs(const std::string& text, int px, bool bold) {
    std::string font = kSource + "/content/common/fonts/" + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(font.c_str(), px);
    char32_t missing = 0xE000;
    while (f && missing < 0xF8FF && TTF_GlyphIsProvided32(f, missing))
      ++missing;
    if (f) TTF_CloseFont(f);
    std::string out;
    for (char32_t c : DecodeUtf8(text))
      out += c == U' ' ? std::string(" ") : EncodeUtf8(missing);
    return out;
  }
};

TEST_P(Screenshot, ShowsTheScreenWithItsButtonsAndGreekText) {
  const ShotCase& c = GetParam();
  {
    ContentFolder content(kSource + "/content");
    for (const char* scene : c.scenes) {
      if (!content.Has(scene)) GTEST_SKIP() << "the scene " << scene << " is not in content/ yet";
    }
  }
  if (c.font && !fs::exists(FamilyFile(c.font, false)))
    GTEST_SKIP() << FamilyFile(c.font, false) << " is not installed";
  TempDir dir;
  bool portrait = c.height > c.width;
  if (portrait && !LaidOutForPortrait(c, dir.path() / "data-check"))
    GTEST_SKIP() << c.start
                 << " is not laid out for a portrait screen yet (every canvas keeps screenMatchMode fit)";
  fs::path png = dir.path() / (std::string(c.name) + ".png");
  std::string args = "shot --content content --start " + std::string(c.start) + " --out " +
                     ShellQuote(png.string()) + " --size " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " --seed 1 --data " +
                     ShellQuote((dir.path() / "data").string());
  if (*c.script) args += " --script " + ShellQuote(std::string("tests/player/shots/") + c.script);
  std::string output;
  ASSERT_EQ(RunAskisi(args, output), 0) << output;
  ASSERT_NE(output.find("wrote "), std::string::npos) << output;

  ShotPicture shot;
  std::string error;
  ASSERT_TRUE(shot.Load(png.string(), error)) << error;
  ASSERT_EQ(shot.Width(), c.width);
  ASSERT_EQ(shot.Height(), c.height);

  // Kept for a look after the run, and for the README when asked.
  fs::path keep = fs::path(ASKISI_BINARY_DIR) / "player-shots";
  fs::create_directories(keep);
  fs::copy_file(png, keep / png.filename(), fs::copy_options::overwrite_existing);
  if (const char* update = std::getenv("ASKISI_UPDATE_SCREENSHOTS"); update && *update == '1')
    fs::copy_file(png, fs::path(kSource) / "docs/screenshots" / png.filename(),
                  fs::copy_options::overwrite_existing);

  // Not blank: pictures, text edges and several fills make hundreds of colours.
  EXPECT_GE(shot.DistinctColours(), 200u);
  EXPECT_LE(shot.DominantShare(), 0.9);

  // Each button is one patch of its fill colour at least a third of the smallest button (96 × 64).
  Region spread;
  for (const ButtonColour& b : c.buttons) {
    std::vector<Region> found = shot.RegionsOf(Hex(b.hex), 2048);
    EXPECT_EQ(found.size(), static_cast<size_t>(b.count)) << "buttons of " << b.hex;
    for (const Region& r : found) {
      spread.minX = std::min(spread.minX, r.minX), spread.maxX = std::max(spread.maxX, r.maxX);
      spread.minY = std::min(spread.minY, r.minY), spread.maxY = std::max(spread.maxY, r.maxY);
      // Upright, a button stays big enough for a child's finger (96 x 64 at the design's size).
      // The patch is the fill inside the button picture's border, which keeps its 4 units and
      // its blended edge on every side at any size (the picture is sliced): 12 less each way.
      if (portrait) {
        EXPECT_GE(r.maxX - r.minX + 1, 84) << "a button of " << b.hex << " at y " << r.minY;
        EXPECT_GE(r.maxY - r.minY + 1, 52) << "a button of " << b.hex << " at y " << r.minY;
      }
    }
  }
  // Upright, the buttons use the screen's height, not a band across its middle.
  if (portrait && spread.maxY >= 0) {
    EXPECT_GE(spread.maxY - spread.minY, c.height / 2) << "buttons' spread";
  }

  if (c.covered) {
    EXPECT_LT(shot.CountNear(Hex(c.covered), 0, 0, c.width, c.height, 2), c.width * c.height / 100);
  }

  for (const Carried& k : c.carried) {
    int px = k.pointerX, py = c.height - k.pointerY, hx = k.homeX, hy = c.height - k.homeY;
    EXPECT_GE(shot.CountNear(Hex(k.hex), px - 40, py - 40, px + 40, py + 40), 800) << "under the pointer";
    EXPECT_LE(shot.CountNear(Hex(k.hex), hx - 40, hy - 40, hx + 40, hy + 40), 20) << "at its home";
  }

  std::vector<PlacedLabel> labels;
  ASSERT_TRUE(PlaceLabels(c, dir.path() / "data-labels", labels, error)) << error;
  for (const PlacedLabel& l : labels) {
    SCOPED_TRACE(l.text);
    TextInk seen = TextInk::FromShot(shot, l.x0, l.y0, l.x1, l.y1, l.colour);
    TextInk greek = Render(l.text, l.px, l.bold, c.font);
    TextInk boxes = Render(AsMissingGlyphs(l.text, l.px, l.bold), l.px, l.bold);
    ASSERT_GT(greek.inkPixels, 0);
    ASSERT_GT(boxes.inkPixels, 0);
    double toGreek = InkDistance(seen, greek), toBoxes = InkDistance(seen, boxes);
    EXPECT_LT(toGreek, 0.2) << "to the letters " << toGreek << ", to boxes " << toBoxes;
    EXPECT_GT(toBoxes, 2 * toGreek) << "to the letters " << toGreek << ", to boxes " << toBoxes;
    // The shot's letters are as tall and as wide as the font's, within a few pixels.
    EXPECT_NEAR(seen.width, greek.width, 4 + greek.width / 50);
    EXPECT_NEAR(seen.height, greek.height, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, Screenshot, ::testing::ValuesIn(WithPortraitTwins()),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
