// QR codes: the smallest version that holds the text, never more than asked, and the same
// modules in every drawing (rectangles, SVG, PNG read back by libpng).
#include "game/share/QrCode.h"

#include <png.h>

#include <cstring>
#include <regex>

#include <gtest/gtest.h>

#include "game/share/QrPng.h"

namespace {

using askisi::MakeQrCode;
using askisi::QrMatrix;

// The 7 × 7 finder pattern whose top left module is (x, y): a dark ring, a light ring, a dark 3 × 3.
bool FinderAt(const QrMatrix& m, int x, int y) {
  for (int dy = 0; dy < 7; ++dy)
    for (int dx = 0; dx < 7; ++dx) {
      // Distance from the centre module (3, 3), taking the larger of the two axes: 3 is the outer
      // ring, 2 the light ring, 0 and 1 the dark middle. At dx = 1, dy = 3 it is max(2, 0) = 2, so
      // that module must be light.
      const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
      if (m.Dark(x + dx, y + dy) != (ring != 2)) return false;
    }
  return true;
}

// Counts for each module how many rectangles cover it, so that comparing with the dark modules
// shows a gap as 0, an overlap as 2 and a stray as 1 on a light module. Rectangles must lie inside
// the matrix, since y * size + x is used directly as the index.
std::vector<uint8_t> Painted(const QrMatrix& m, const std::vector<askisi::QrRect>& rects) {
  std::vector<uint8_t> paint(m.dark.size(), 0);
  for (const auto& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        ++paint[static_cast<size_t>(y) * m.size + x];
  return paint;
}

TEST(QrCode, TheSmallestVersionThatHoldsTheTextAndNoneAboveTheLimit) {
  const std::string greek = "Μαρία · Αντίθετα · 2027-01-04T09:15:00+02:00";
  const auto small = MakeQrCode(greek);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size, 17 + 4 * small->version);
  EXPECT_LE(small->version, 4);
  // Three corners carry a finder pattern and the bottom right one does not. The pattern is 7
  // modules wide, so the far ones start at size - 7.
  for (auto [x, y] : {std::pair{0, 0}, {small->size - 7, 0}, {0, small->size - 7}})
    EXPECT_TRUE(FinderAt(*small, x, y)) << x << "," << y;

  const size_t ten = askisi::QrByteCapacity(10);
  EXPECT_GT(ten, 150u);
  // Text of exactly the capacity must still fit. One byte more must give no code under a limit of
  // 10, and version 11 when no limit is passed.
  EXPECT_EQ(MakeQrCode(std::string(ten, 'x'), askisi::QrLevel::medium, 10)->version, 10);
  EXPECT_FALSE(MakeQrCode(std::string(ten + 1, 'x'), askisi::QrLevel::medium, 10));
  EXPECT_EQ(MakeQrCode(std::string(ten + 1, 'x'))->version, 11);
  // Bytes as they are: a NUL does not end the text.
  EXPECT_NE(MakeQrCode(std::string("a\0b", 3))->dark, MakeQrCode("a")->dark);
}

TEST(QrCode, RectanglesCoverEveryDarkModuleOnceAndNoLightOne) {
  for (const std::string text :
       {"a", "https://askisi.invalid/#a1.eNqrVspMUbJSSs7PS8tMUbJSKkotyc_LTk0B", "ΑΒΓ"}) {
    const auto code = MakeQrCode(text);
    ASSERT_TRUE(code);
    const auto rects = askisi::QrRectangles(*code);
    EXPECT_EQ(Painted(*code, rects), code->dark) << text;
    size_t darkCount = 0;
    for (uint8_t d : code->dark)
      darkCount += d;
    EXPECT_LT(rects.size(), darkCount / 2) << "runs are merged, not one rectangle a module";
  }
}

TEST(QrCode, SvgDrawsTheModulesAndKeepsItsTitleText) {
  const auto code = MakeQrCode("abc");
  const std::string svg = askisi::QrSvg(*code, "<img src=x onerror=alert(1)> & «Ζώα»");
  EXPECT_EQ(svg.find("<img"), std::string::npos);
  EXPECT_NE(svg.find("&lt;img src=x onerror=alert(1)&gt; &amp; «Ζώα»"), std::string::npos) << svg;
  // Redraw the path's rectangles (M x y h w v h h-w z) onto a grid and compare with the modules.
  std::vector<askisi::QrRect> rects;
  // The closing h-w is matched but not captured, as it only repeats the width. Path coordinates
  // include the quiet zone, so 4 is taken off each: M4 4 is module (0, 0).
  const std::regex step(R"(M(\d+) (\d+)h(\d+)v(\d+)h-\d+z)");
  for (std::sregex_iterator it(svg.begin(), svg.end(), step), end; it != end; ++it)
    rects.push_back(
        {std::stoi((*it)[1]) - 4, std::stoi((*it)[2]) - 4, std::stoi((*it)[3]), std::stoi((*it)[4])});
  EXPECT_EQ(Painted(*code, rects), code->dark);
  EXPECT_NE(
      svg.find("viewBox=\"0 0 " + std::to_string(code->size + 8) + " " + std::to_string(code->size + 8)),
      std::string::npos);
}

TEST(QrCode, PngReadBackHasEachModuleAsASquareOfPixelsWithAQuietZone) {
  const auto code = MakeQrCode("https://askisi.invalid/#a1.x");
  const int scale = 3;
  const std::string bytes = askisi::QrPngBytes(*code, scale);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for rows without padding, which the py * side + px lookup below
  // relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  const int side = (code->size + 8) * scale;
  ASSERT_EQ(image.width, static_cast<unsigned>(side));
  ASSERT_EQ(image.height, static_cast<unsigned>(side));
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px) {
      // Dividing before subtracting makes the quiet zone negative: with scale 3, pixel 11 gives 3
      // - 4 = -1 and pixel 12 gives module 0.
      const int mx = px / scale - 4, my = py / scale - 4;
      // The bounds come first so that Dark is asked only about modules inside the code.
      const bool dark = mx >= 0 && my >= 0 && mx < code->size && my < code->size && code->Dark(mx, my);
      ASSERT_EQ(pixels[static_cast<size_t>(py) * side + px], dark ? 0 : 255) << px << "," << py;
    }
}

}  // namespace
