// Text layout: Greek syllable breaks, wrapping at spaces, a long word broken only at a syllable
// (with a hyphen), other scripts between characters, and the largest size that fits a box.
#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/Hyphenator.h"
#include "engine/backend/sdl/TextCache.h"

using namespace askisi;

namespace {

const std::string kFonts = std::string(ASKISI_SOURCE_DIR) + "/content/common/fonts";

// The word with a '-' at each break.
std::string Marked(const std::string& word, const Hyphenator::Word& w) {
  std::string out;
  size_t from = 0;
  for (size_t b : w.breaks) {
    out += word.substr(from, b - from) + "-";
    from = b;
  }
  return out + word.substr(from);
}

TEST(HyphenatorTest, GreekWordsBreakBetweenSyllables) {
  Hyphenator h;
  if (!h.Ready()) GTEST_SKIP() << "no Greek hyphenation patterns (hyphen-el) or built without libhyphen";
  struct Case {
    const char* word;
    bool greek;
    const char* marked;
  };
  const Case cases[] = {
      {"ηλεκτροκαρδιογράφημα", true, "ηλε-κτρο-καρ-διο-γρά-φη-μα"},
      {"ΗΛΕΚΤΡΟΚΑΡΔΙΟΓΡΑΦΗΜΑ", true, "ΗΛΕ-ΚΤΡΟ-ΚΑΡ-ΔΙΟ-ΓΡΑ-ΦΗ-ΜΑ"},  // capitals: the same breaks
      {"Αποτελέσματα", true, "Απο-τε-λέ-σμα-τα"},
      {"«καλημέρα»,", true, "«κα-λη-μέ-ρα»,"},  // quotes and a comma around the word
      {"και", true, "και"},                     // too short to break
      {"computer", false, "computer"},
      {"abcδεζηθ", false, "abcδεζηθ"},  // mixed scripts: not a Greek word
      {"3ος", false, "3ος"},
  };
  for (const Case& c : cases) {
    Hyphenator::Word w = h.Breaks(c.word);
    EXPECT_EQ(w.greek, c.greek) << c.word;
    EXPECT_EQ(Marked(c.word, w), c.marked) << c.word;
  }
}

TEST(HyphenatorTest, WithoutPatternsThereAreNoBreaksButGreekIsStillKnown) {
  Hyphenator none(std::vector<std::string>{"/nonexistent/hyph_el_GR.dic"});
  EXPECT_FALSE(none.Ready());
  Hyphenator::Word w = none.Breaks("ηλεκτροκαρδιογράφημα");
  EXPECT_TRUE(w.greek);
  EXPECT_TRUE(w.breaks.empty());
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    cache = std::make_unique<TextCache>(sdl, std::vector<std::string>{kFonts});
    ASSERT_TRUE(cache->HasFont());
  }
  void TearDown() override {
    cache.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  TextCache::Layout Lay(const std::string& text, int px, int wrap) {
    texts.push_back(text);
    TextCache::Request r;
    r.text = &texts.back();
    r.pixelSize = px;
    r.wrapWidth = wrap;
    return cache->Measure(r);
  }
  int Fit(const std::string& text, int px, int w, int h, int minPx, bool wrap = true, bool whole = false) {
    texts.push_back(text);
    TextCache::Request r;
    r.text = &texts.back();
    r.pixelSize = px;
    r.wrapWidth = wrap ? w : 0;
    r.keepWordsWhole = whole;
    return cache->FitPixelSize(r, w, h, minPx);
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<TextCache> cache;
  std::list<std::string> texts;  // requests point at their text
};

TEST_F(TextLayoutTest, LinesBreakAtSpacesAndLongGreekWordsAtSyllablesWithAHyphen) {
  Hyphenator h;
  struct Case {
    const char* text;
    int wrap;
    std::vector<std::string> lines;  // empty: only the rules below are checked
  };
  const std::vector<Case> cases = {
      {"μήλο και αχλάδι", 200, {"μήλο και", "αχλάδι"}},
      {"μήλο και αχλάδι", 0, {"μήλο και αχλάδι"}},
      {"γράμμα\nλέξη", 0, {"γράμμα", "λέξη"}},
      {"ηλεκτροκαρδιογράφημα", 150, {}},
      {"το ηλεκτροκαρδιογράφημα", 150, {}},
  };
  for (const Case& c : cases) {
    TextCache::Layout l = Lay(c.text, 32, c.wrap);
    if (!c.lines.empty()) {
      EXPECT_EQ(l.lines, c.lines) << c.text;
      continue;
    }
    if (!h.Ready()) continue;
    // Every line but the last ends with a hyphen at a syllable break of the word ("το" shares
    // the first line with its first part), every line fits the width, and the lines without
    // their hyphens give back the text.
    std::string word = "ηλεκτροκαρδιογράφημα";
    std::vector<size_t> breaks = h.Breaks(word).breaks;
    std::string joined;
    size_t inWord = 0;  // bytes of the word laid out so far
    for (size_t i = 0; i < l.lines.size(); ++i) {
      std::string line = l.lines[i];
      bool last = i + 1 == l.lines.size();
      if (!last) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '-') << c.text << " line " << i;
        line.pop_back();
      }
      joined += line;
      std::string part = line.substr(line.rfind(' ') == std::string::npos ? 0 : line.rfind(' ') + 1);
      ASSERT_EQ(word.compare(inWord, part.size(), part), 0) << "line " << i << " '" << l.lines[i] << "'";
      inWord += part.size();
      if (!last) {
        EXPECT_NE(std::find(breaks.begin(), breaks.end(), inWord), breaks.end())
            << "line " << i << " '" << l.lines[i] << "' ends inside a syllable";
      }
    }
    EXPECT_EQ(inWord, word.size()) << c.text;
    std::string spaceless = c.text;
    spaceless.erase(std::remove(spaceless.begin(), spaceless.end(), ' '), spaceless.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, spaceless);
    EXPECT_GE(l.lines.size(), 3u) << c.text;
    EXPECT_LE(l.width, c.wrap) << c.text;
  }
}

TEST_F(TextLayoutTest, OtherScriptsStillBreakBetweenCharacters) {
  TextCache::Layout l = Lay("supercalifragilistic", 32, 120);
  EXPECT_GE(l.lines.size(), 2u);
  EXPECT_LE(l.width, 120);
  std::string joined;
  for (const std::string& line : l.lines)
    joined += line;
  EXPECT_EQ(joined, "supercalifragilistic") << "no hyphen is drawn between characters";
}

// Without Greek patterns a long Greek word still fits its line, broken between characters.
TEST_F(TextLayoutTest, WithoutPatternsALongGreekWordBreaksBetweenCharacters) {
  TextCache plain(sdl, {kFonts}, {"/nonexistent/hyph_el_GR.dic"});
  std::string word = "ηλεκτροκαρδιογράφημα";
  TextCache::Request r;
  r.text = &word;
  r.pixelSize = 32;
  r.wrapWidth = 150;
  TextCache::Layout l = plain.Measure(r);
  EXPECT_GE(l.lines.size(), 3u);
  EXPECT_LE(l.width, 150);
  std::string joined;
  for (const std::string& line : l.lines)
    joined += line;
  EXPECT_EQ(joined, word) << "no hyphens";
}

TEST_F(TextLayoutTest, FitPixelSizeIsTheLargestSizeThatFitsTheBox) {
  struct Case {
    const char* what;
    const char* text;
    int px, w, h, minPx;
    bool shrinks;
  };
  const Case cases[] = {
      {"fits already", "μήλο", 32, 200, 60, 10, false},
      {"one word wider than the box", "ηλεκτροκαρδιογράφημα", 32, 120, 200, 8, true},
      {"too many lines for the height", "ένα δύο τρία τέσσερα πέντε έξι", 32, 200, 60, 8, true},
  };
  for (const Case& c : cases) {
    int px = Fit(c.text, c.px, c.w, c.h, c.minPx);
    if (!c.shrinks) {
      EXPECT_EQ(px, c.px) << c.what;
      continue;
    }
    EXPECT_LT(px, c.px) << c.what;
    EXPECT_GE(px, c.minPx) << c.what;
    TextCache::Layout at = Lay(c.text, px, c.w);
    EXPECT_LE(at.width, c.w) << c.what;
    EXPECT_LE(at.height, c.h) << c.what;
    TextCache::Layout bigger = Lay(c.text, px + 1, c.w);
    EXPECT_TRUE(bigger.width > c.w || bigger.height > c.h) << c.what << ": one pixel more no longer fits";
  }
  // A box nothing fits: the smallest size allowed.
  EXPECT_EQ(Fit("ηλεκτροκαρδιογράφημα", 32, 20, 10, 11), 11);
}

TEST_F(TextLayoutTest, ALabelAskingAgainGetsItsTextAsItIsNow) {
  // The cache remembers each asker's last request; a change of text or size must not be missed.
  std::string text = "μήλο";
  int owner = 0;
  TextCache::Request r;
  r.text = &text;
  r.pixelSize = 20;
  r.owner = &owner;
  const TextCache::Entry* first = cache->Get(r, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache->Get(r, 2), first);
  text = "σκύλος σκύλος";  // the same string object, changed in place
  const TextCache::Entry* longer = cache->Get(r, 3);
  ASSERT_NE(longer, nullptr);
  EXPECT_GT(longer->width, first->width);
  r.pixelSize = 40;
  EXPECT_GT(cache->Get(r, 4)->height, longer->height);
  // Another asker, or none, gets the entry of the same text.
  int other = 0;
  r.owner = &other;
  const TextCache::Entry* shared = cache->Get(r, 5);
  r.owner = nullptr;
  EXPECT_EQ(cache->Get(r, 6), shared);
  EXPECT_EQ(cache->Renders(), 3);
}

}  // namespace

namespace {
// Whether any line of the layout ends in a hyphen the text did not have.
bool BrokenWord(const TextCache::Layout& l) {
  for (const std::string& line : l.lines)
    if (!line.empty() && line.back() == '-') return true;
  return false;
}
}  // namespace

// An early reader needs whole words: a word too wide for its box makes the text smaller first,
// clear of the box's sides, and is broken between syllables only when it is too wide even at the
// smallest size allowed.
TEST_F(TextLayoutTest, WholeWordsShrinkBeforeAnyWordIsBroken) {
  Hyphenator h;
  if (!h.Ready()) GTEST_SKIP() << "no Greek hyphenation patterns (hyphen-el) or built without libhyphen";
  struct Case {
    const char* text;
    int px, w, h, minPx;
    bool broken;  // at the size chosen
  };
  const Case cases[] = {
      {"Ταξινόμηση", 28, 150, 80, 14, false},
      {"καινούργιο γουρουνάκι", 28, 150, 80, 14, false},
      {"κοτοπουλάκι", 32, 160, 120, 16, false},
      {"αρκουδάκι", 30, 140, 60, 14, false},
      // Too wide even at the smallest size allowed: broken between syllables.
      {"ηλεκτροκαρδιογράφημα", 32, 120, 200, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // At the text's own size the word does not fit whole: without whole words it is broken there.
    ASSERT_TRUE(BrokenWord(Lay(c.text, c.px, c.w)) || Lay(c.text, c.px, 0).width > c.w - 2 * (c.px / 10));
    int px = Fit(c.text, c.px, c.w, c.h, c.minPx, true, true);
    EXPECT_LT(px, c.px);
    EXPECT_GE(px, c.minPx);
    TextCache::Layout at = Lay(c.text, px, c.w);
    EXPECT_EQ(BrokenWord(at), c.broken) << at.lines.front();
    EXPECT_LE(at.height, c.h);
    if (!c.broken) {
      // A word alone on its line is clear of both sides by a tenth of the size.
      if (at.lines.size() == 1) {
        EXPECT_LE(at.width, c.w - 2 * std::max(1, px / 10));
      }
      // And the largest size that is so: one pixel more breaks a word or touches a side.
      TextCache::Layout bigger = Lay(c.text, px + 1, c.w);
      int room = bigger.lines.size() == 1 ? c.w - 2 * std::max(1, (px + 1) / 10) : c.w;
      EXPECT_TRUE(px == c.px || BrokenWord(bigger) || bigger.width > room || bigger.height > c.h);
    }
  }
}
