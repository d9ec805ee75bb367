// Every screen (the start menu and a topic, every exercise, the name entry, the quiz, the
// results, progress, high-score and settings screens) laid out as a phone held upright
// (390 x 844), a tablet (1024 x 768) and a desktop window show them: every button a finger can
// press is at least 44 x 44 pixels and whole on the screen, every text is drawn inside its box at
// 12 pixels or more, and no text runs into another text or into a button it does not belong to.
// The texts are measured as the renderer draws them (the same fit, the same font).
#if ASKISI_PLAYER_TESTS

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Engine.h"
#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLabel.h"
#include "tests/storage/TempDir.h"

namespace askisi::testing {
namespace {

namespace fs = std::filesystem;
const std::string kSource = ASKISI_SOURCE_DIR;

struct Screen {
  std::string start;
  std::string script;  // lines run before measuring ("" for none)
};

struct Size {
  int width, height;
};

const Screen kNamedScreens[] = {
    {"CS_StartMenu", ""},
    {"RC_NameEntry", ""},
    {"RC_Quiz", ""},
    // The fifth question, whose prompt is the longest, with a wrong answer's correction.
    {"RC_Quiz",
     "click Canvas/Answers/Right\nseconds 1.6\nclick Canvas/Answers/Right\nseconds 1.6\n"
     "click Canvas/Answers/Right\nseconds 1.6\nclick Canvas/Answers/Right\nseconds 1.6\n"
     "click Canvas/Answers/Wrong\nframe 2\n"},
    {"MP_TextText", ""},
    {"DD_Sorting", ""},
    {"DD_WordsUnderPictures", ""},
    {"HS_HighScores", ""},
    {"TP_Farm", ""},
    {"RC_Progress", ""},
    // With a finished quiz listed: a row's values and the chart under the table.
    {"RC_Quiz", "seconds 0.3\n" +
                    [] {
                      std::string answers;
                      for (int k = 0; k < 8; ++k)
                        answers += "click Canvas/Answers/Right\nseconds 1.6\n";
                      return answers;
                    }() +
                    "load RC_Progress\n"},
    {"RC_Review", ""},
    {"CS_Settings", ""},
};

// Every shipped exercise as it opens: the sorting and words-under-pictures boards, whose pieces'
// words lie side by side under their pictures, and every matching exercise, whose instruction
// may be long.
std::vector<std::string> Exercises() {
  std::vector<std::string> names;
  for (const char* folder : {"/content/dragdrop", "/content/matching"})
    for (const auto& entry : fs::directory_iterator(kSource + folder)) {
      std::string file = entry.path().filename().string();
      if (file.rfind("DD_", 0) == 0 || file.rfind("MP_", 0) == 0)
        names.push_back(file.substr(0, file.find('.')));
    }
  std::sort(names.begin(), names.end());
  return names;
}

// The smallest text a child or a teacher reads on any of the screens, a phone held upright
// included, in screen (CSS) pixels.
constexpr int kSmallestText = 12;

std::vector<Screen> Screens() {
  std::vector<Screen> all(std::begin(kNamedScreens), std::end(kNamedScreens));
  for (const std::string& board : Exercises())
    if (std::none_of(all.begin(), all.end(), [&](const Screen& s) { return s.start == board; }))
      all.push_back({board, ""});
  return all;
}

TextCache& Texts() {
  static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  static TextCache cache(renderer, {kSource + "/content/common/fonts"});
  return cache;
}

struct Box {
  float x0, y0, x1, y1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

Box BoxOf(const UiRect& rect) {
  Rect2 r = rect.WorldRect();
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

bool Overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Where a label's letters go: its text laid out at the size the renderer draws it, placed in its
// box by its alignment. `fits` is false when it runs past the box.
struct DrawnText {
  SceneObject* owner;
  std::string text;
  Box box;
  bool fits;
  int pixels;  // the size it is drawn at
};

DrawnText Lay(TextLabel& label, UiRect& rect) {
  Box area = BoxOf(rect);
  float unit = std::fabs(rect.WorldScale().y);
  std::string text = RichText::Strip(label.text);
  TextCache::Request r;
  r.text = &text;
  r.bold = label.bold;
  r.pixelSize = static_cast<int>(std::lround(label.fontSize * unit));
  r.scale = unit;
  r.wrapWidth = label.wrap ? static_cast<int>(std::lround(area.Width())) : 0;
  if (label.bestFit || (label.wholeWords && label.wrap)) {
    r.keepWordsWhole = label.wholeWords;
    int boxH = label.bestFit ? static_cast<int>(std::floor(area.Height())) : 1 << 24;
    r.pixelSize = Texts().FitPixelSize(r, static_cast<int>(std::floor(area.Width())), boxH,
                                       static_cast<int>(std::lround(label.minFontSize * unit)));
  }
  TextCache::Layout l = Texts().Measure(r);
  int h = static_cast<int>(label.alignment) % 3, v = static_cast<int>(label.alignment) / 3;
  float w = static_cast<float>(l.width), ht = static_cast<float>(l.height);
  float x = h == 0 ? area.x0 : h == 1 ? (area.x0 + area.x1 - w) / 2 : area.x1 - w;
  // Rows from the top: v 0 is the top of the box (y grows upwards).
  float y = v == 0 ? area.y1 - ht : v == 1 ? (area.y0 + area.y1 - ht) / 2 : area.y0;
  // A line's height has room above and below the letters; a pixel or two past the box is no fault.
  bool fits = w <= area.Width() + 1 && ht <= area.Height() + 0.35f * r.pixelSize;
  return {&label.Owner(), text, {x, y, x + w, y + ht}, fits, r.pixelSize};
}

bool IsAncestor(const SceneObject* a, const SceneObject* of) {
  for (const SceneObject* o = of; o; o = o->Parent())
    if (o == a) return true;
  return false;
}

// The process's data directory, put back however a test ends.
struct KeptDataDirectory {
  fs::path previous = DataDirectory();
  ~KeptDataDirectory() { SetDataDirectory(previous); }
};

// Opens `start` at `size` with a data directory of its own under `dir`.
void Open(RunnerSession& session, const char* start, Size size, const TempDir& dir) {
  SessionOptions o;
  o.content = kSource + "/content";
  o.start = start;
  o.data = (dir.path() / "data").string();
  o.seed = 3;
  o.width = size.width;
  o.height = size.height;
  std::string error;
  ASSERT_TRUE(session.Open(o, error) && session.LoadStart(error)) << error;
}

class PhoneLayout : public ::testing::TestWithParam<Size> {};

TEST_P(PhoneLayout, TargetsAreFingerSizedAndTextsStayInsideAndApart) {
  const Size size = GetParam();
  for (const Screen& screen : Screens()) {
    SCOPED_TRACE(screen.start + (screen.script.empty() ? "" : " (played)"));
    TempDir dir;
    KeptDataDirectory kept;
    RunnerSession session;
    ASSERT_NO_FATAL_FAILURE(Open(session, screen.start.c_str(), size, dir));
    Engine& engine = session.GetEngine();
    ParsedScript parsed = ParseScript(screen.script + "frame 2\n");
    ASSERT_TRUE(parsed.ok) << parsed.error.message;
    std::ostringstream quiet;
    ASSERT_EQ(ScriptRunner(engine, "layout", quiet, quiet).Run(parsed.commands), 0) << quiet.str();
    engine.RunLayout();

    std::vector<SceneObject*> targets;
    std::vector<DrawnText> texts;
    engine.ForEachObject([&](SceneObject* obj) {
      if (!obj->ActiveInHierarchy()) return false;
      UiRect* rect = obj->GetUiRect();
      if (!rect) return true;
      if (auto* s = obj->GetComponent<Selectable>(); s && s->IsActiveAndEnabled() && s->interactable)
        targets.push_back(obj);
      if (auto* label = obj->GetComponent<TextLabel>(); label && label->IsActiveAndEnabled() &&
                                                        label->enabled && label->color.a > 0 &&
                                                        !RichText::Strip(label->text).empty())
        texts.push_back(Lay(*label, *rect));
      return true;
    });
    ASSERT_FALSE(targets.empty());
    const Box screenBox{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    for (SceneObject* t : targets) {
      Box b = BoxOf(*t->GetUiRect());
      EXPECT_GE(std::lround(b.Width()), 44) << t->name << " is " << b.Width() << " x " << b.Height();
      EXPECT_GE(std::lround(b.Height()), 44) << t->name << " is " << b.Width() << " x " << b.Height();
      // Whole on the screen: a button cut at its edge loses its label.
      EXPECT_TRUE(b.x0 >= screenBox.x0 - 0.5f && b.x1 <= screenBox.x1 + 0.5f && b.y0 >= screenBox.y0 - 0.5f &&
                  b.y1 <= screenBox.y1 + 0.5f)
          << t->Path() << " reaches past the screen: " << b.x0 << ".." << b.x1 << " x " << b.y0 << ".."
          << b.y1;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const DrawnText& a = texts[i];
      EXPECT_TRUE(a.fits) << "«" << a.text << "» (" << a.owner->name << ") runs past its box";
      EXPECT_GE(a.pixels, kSmallestText)
          << "«" << a.text << "» (" << a.owner->Path() << ") is drawn at " << a.pixels << " px";
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(a.box, texts[j].box))
            << "«" << a.text << "» runs into «" << texts[j].text << "»";
      // A text touches no button but its own (a speaker beside a button's text is another one).
      for (SceneObject* t : targets) {
        if (IsAncestor(t, a.owner) || IsAncestor(a.owner, t)) continue;
        EXPECT_FALSE(Overlap(a.box, BoxOf(*t->GetUiRect())))
            << "«" << a.text << "» (" << a.owner->name << ") runs into the button " << t->name;
      }
    }
  }
}

// The matching screen's top row and its two groups: the score clear of the clock beside it, and
// the two groups further apart than the cards within a group, so that they read as two.
TEST_P(PhoneLayout, TheScoreIsClearOfTheClockAndTheTwoGroupsStandApart) {
  const Size size = GetParam();
  TempDir dir;
  KeptDataDirectory kept;
  RunnerSession session;
  ASSERT_NO_FATAL_FAILURE(Open(session, "MP_TextText", size, dir));
  Engine& engine = session.GetEngine();
  engine.Step(1.0f / 60);
  engine.RunLayout();
  SceneObject* score = engine.FindByPath("Canvas/ScoreText");
  SceneObject* clock = engine.FindByPath("Canvas/TimerIcon/Clock");
  ASSERT_TRUE(score && clock);
  DrawnText drawn = Lay(*score->GetComponent<TextLabel>(), *score->GetUiRect());
  Box face = BoxOf(*clock->GetUiRect());
  // A few pixels of air between them, not a touch.
  Box roomy{drawn.box.x0 - 4, drawn.box.y0, drawn.box.x1 + 4, drawn.box.y1};
  EXPECT_FALSE(Overlap(roomy, face)) << "the score's right edge " << drawn.box.x1 << ", the clock's left "
                                     << face.x0;

  // The gap between neighbouring cards: within a group, and between the two groups.
  auto cards = [&](const char* group) {
    std::vector<Box> out;
    for (SceneObject* c : engine.FindByPath(group)->Children())
      if (c->ActiveInHierarchy() && c->GetUiRect()) out.push_back(BoxOf(*c->GetUiRect()));
    return out;
  };
  std::vector<Box> first = cards("Canvas/FirstGroup"), second = cards("Canvas/SecondGroup");
  ASSERT_GE(first.size(), 2u);
  ASSERT_FALSE(second.empty());
  float within = 1e9f, between = 1e9f;
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = i + 1; j < first.size(); ++j) {
      float gx = std::max(first[j].x0 - first[i].x1, first[i].x0 - first[j].x1);
      float gy = std::max(first[j].y0 - first[i].y1, first[i].y0 - first[j].y1);
      within = std::min(within, std::max(gx, gy));
    }
  for (const Box& a : first)
    for (const Box& b : second)
      between = std::min(between, std::max(b.x0 - a.x1, std::max(b.y0 - a.y1, a.y0 - b.y1)));
  EXPECT_GE(between, 2 * within) << "the groups " << between << " apart, the cards of a group " << within;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhoneLayout,
                         ::testing::Values(Size{390, 844}, Size{1024, 768}, Size{1280, 720}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace askisi::testing

#endif  // ASKISI_PLAYER_TESTS
