// Font families beside the default: a label's family is found by its file names in the font
// folders, a text with a letter the family lacks (OpenDyslexic has no Greek) is drawn whole in
// DejaVu Sans, Gentium Plus draws Greek with its own regular and bold faces, and a family in no
// folder falls back to DejaVu Sans with one warning.
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Log.h"

using namespace askisi;

namespace {

const std::string kFonts = std::string(ASKISI_SOURCE_DIR) + "/content/common/fonts";
const std::string kDyslexic = "/usr/share/fonts/opentype/opendyslexic";
const std::string kGentium = "/usr/share/fonts/truetype/gentiumplus";

class FontFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    cache = std::make_unique<TextCache>(sdl, std::vector<std::string>{kFonts, kDyslexic, kGentium});
    ASSERT_TRUE(cache->HasFont());
  }
  void TearDown() override {
    cache.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    Log::Clear();
  }
  int Width(const std::string& text, int family) {
    texts.push_back(text);
    TextCache::Request r;
    r.text = &texts.back();
    r.pixelSize = 40;
    r.family = family;
    return cache->Measure(r).width;
  }
  static bool HaveDyslexic() { return std::filesystem::exists(kDyslexic + "/OpenDyslexic-Regular.otf"); }
  static bool HaveGentium() { return std::filesystem::exists(kGentium + "/GentiumPlus-Regular.ttf"); }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<TextCache> cache;
  std::list<std::string> texts;
};

TEST_F(FontFamilyTest, TheDefaultFamilyAndAnEmptyNameAreFamilyZero) {
  EXPECT_EQ(cache->Family("", "12"), 0);
  EXPECT_EQ(cache->Family("DejaVuSans", "12"), 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(FontFamilyTest, OpenDyslexicDrawsNumbersAndLatinButAGreekTextStaysWholeInDejaVu) {
  if (!HaveDyslexic()) GTEST_SKIP() << "fonts-opendyslexic is not installed";
  int family = cache->Family("OpenDyslexic", "1234");
  ASSERT_GT(family, 0);
  EXPECT_EQ(cache->Family("OpenDyslexic", "Level 2"), family);
  // One Greek letter is enough for the whole text to stay in the default family.
  EXPECT_EQ(cache->Family("OpenDyslexic", "Επίπεδο 2"), 0);
  EXPECT_EQ(cache->Family("OpenDyslexic", "Level Ω"), 0);
  // A different face: the same digits take another width than in DejaVu Sans.
  EXPECT_NE(Width("1234567890", family), Width("1234567890", 0));
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(FontFamilyTest, GentiumPlusDrawsGreekWithTonosDialytikaAndFinalSigmaInItsOwnFaces) {
  if (!HaveGentium()) GTEST_SKIP() << "fonts-sil-gentiumplus is not installed";
  const std::string greek = "Ταίριαξε κάθε εικόνα με τη λέξη της";
  int family = cache->Family("GentiumPlus", greek);
  ASSERT_GT(family, 0) << "Greek text fell back to DejaVu Sans";
  for (const char* text : {"ά έ ή ί ό ύ ώ ϊ ϋ ΐ ΰ ς", "Ά Έ Ή Ί Ό Ύ Ώ Ϊ Ϋ", "«Επίπεδο 2» — 60;", "Παύση"})
    EXPECT_EQ(cache->Family("GentiumPlus", text), family) << text;
  // Drawn in Gentium Plus, not DejaVu Sans: the same words take another width.
  EXPECT_NE(Width(greek, family), Width(greek, 0));
  // Labels are mostly bold: the family's own bold face, not the regular one thickened by SDL_ttf
  // (which adds no synthetic bold to a bold face).
  TTF_Font* bold = cache->Font(40, true, false, family);
  ASSERT_NE(bold, nullptr);
  EXPECT_STREQ(TTF_FontFaceStyleName(bold), "Bold");
  EXPECT_STREQ(TTF_FontFaceFamilyName(bold), "Gentium Plus");
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(FontFamilyTest, AFamilyInNoFolderIsDrawnInDejaVuWithOneWarning) {
  EXPECT_EQ(cache->Family("NoSuchFamily", "abc"), 0);
  EXPECT_EQ(cache->Family("NoSuchFamily", "def"), 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "NoSuchFamily"));
  EXPECT_GT(Width("abc", cache->Family("NoSuchFamily", "abc")), 0);
}

}  // namespace
