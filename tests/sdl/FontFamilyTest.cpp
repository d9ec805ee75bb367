// Font families beside the default: a label's family is found by its file names in the font
// folders, a text with a letter the family lacks (OpenDyslexic has no Greek) is drawn whole in
// DejaVu Sans, and a family in no folder falls back to DejaVu Sans with one warning.
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/TextCache.h"
#include "engine/core/Log.h"

using namespace askisi;

namespace {

const std::string kFonts = std::string(ASKISI_SOURCE_DIR) + "/content/common/fonts";
const std::string kDyslexic = "/usr/share/fonts/opentype/opendyslexic";

class FontFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    cache = std::make_unique<TextCache>(sdl, std::vector<std::string>{kFonts, kDyslexic});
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

TEST_F(FontFamilyTest, AFamilyInNoFolderIsDrawnInDejaVuWithOneWarning) {
  EXPECT_EQ(cache->Family("NoSuchFamily", "abc"), 0);
  EXPECT_EQ(cache->Family("NoSuchFamily", "def"), 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "NoSuchFamily"));
  EXPECT_GT(Width("abc", cache->Family("NoSuchFamily", "abc")), 0);
}

}  // namespace
