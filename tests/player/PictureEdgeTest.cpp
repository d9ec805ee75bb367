// The shipped pictures of things (animals, fruit, shapes, colours) are drawn whole: nothing of a
// drawing touches the picture's edge, where a card would cut it off (a turtle without the front of
// its head). The interface pictures (buttons, panels) are meant to reach their edges and are left
// out.
#if ASKISI_PLAYER_TESTS

#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// How many pixels of the picture's outermost ring are drawn (not fully clear).
int DrawnOnTheEdge(const fs::path& file, std::string& error) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) {
    error = IMG_GetError();
    return -1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    error = SDL_GetError();
    return -1;
  }
  int drawn = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((x == 0 || y == 0 || x == s->w - 1 || y == s->h - 1) && (row[x] >> 24) > 16) ++drawn;
  }
  SDL_FreeSurface(s);
  return drawn;
}

TEST(Pictures, NoDrawingTouchesThePictureEdge) {
  const fs::path root = fs::path(ASKISI_SOURCE_DIR) / "content/common/pictures";
  int checked = 0;
  for (const char* folder : {"animals", "fruit", "shapes", "colours"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".png") continue;
      std::string error;
      int drawn = DrawnOnTheEdge(entry.path(), error);
      ASSERT_GE(drawn, 0) << entry.path() << ": " << error;
      EXPECT_EQ(drawn, 0) << entry.path().filename() << ": " << drawn << " drawn pixels on its edge";
      ++checked;
    }
  }
  ASSERT_GT(checked, 0) << "no pictures found under " << root;
}

}  // namespace

#endif  // ASKISI_PLAYER_TESTS
