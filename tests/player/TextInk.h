// TextInk: the ink of one line of text (which pixels belong to the letters), boxed to its bounds
// and averaged into a fixed grid, so that a text in a screenshot and the same text drawn by
// SDL_ttf compare cell by cell, whatever their size.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "tests/player/ShotPicture.h"

namespace askisi::testing {

struct TextInk {
  static constexpr int kColumns = 64, kRows = 16;
  int inkPixels = 0;
  int width = 0, height = 0;  // of the ink's bounding box, in pixels
  std::vector<double> cells;  // kColumns × kRows shares of ink, row by row

  // `ink(x, y)` for x in [0, w), y in [0, h).
  template <class IsInk>
  static TextInk FromMask(int w, int h, IsInk ink) {
    TextInk t;
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (ink(x, y)) {
          ++t.inkPixels;
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (t.inkPixels == 0) return t;
    t.width = maxX - minX + 1;
    t.height = maxY - minY + 1;
    std::vector<double> hits(kColumns * kRows, 0), totals(kColumns * kRows, 0);
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        int cx = (x - minX) * kColumns / t.width, cy = (y - minY) * kRows / t.height;
        totals[cy * kColumns + cx] += 1;
        if (ink(x, y)) hits[cy * kColumns + cx] += 1;
      }
    t.cells.resize(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
      t.cells[i] = totals[i] > 0 ? hits[i] / totals[i] : 0;
    return t;
  }

  // The letters of a label in a screenshot. The label's box is widened by a margin, its most
  // common colour is the background, and whatever is not background and touches the widened
  // box's edge is outside the label (a button's rim and the page behind its rounded corners,
  // neighbouring texts). Letters are the pixels left that lie on the way from the background to
  // the text's colour, nearer the text's.
  static TextInk FromShot(const ShotPicture& shot, int x0, int y0, int x1, int y1, Rgb text, int margin = 6) {
    x0 = std::max(0, x0 - margin), y0 = std::max(0, y0 - margin);
    x1 = std::min(shot.Width(), x1 + margin), y1 = std::min(shot.Height(), y1 + margin);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    Rgb back = shot.DominantIn(x0, y0, x1, y1);
    auto isBack = [&](int x, int y) { return MaxChannelDistance(shot.At(x0 + x, y0 + y), back) <= 3; };
    std::vector<uint8_t> outside(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= w || y >= h) return;
      size_t i = static_cast<size_t>(y) * w + x;
      if (outside[i] || isBack(x, y)) return;
      outside[i] = 1;
      stack.push_back(static_cast<int>(i));
    };
    for (int x = 0; x < w; ++x)
      push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y)
      push(0, y), push(w - 1, y);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      int x = i % w, y = i / w;
      push(x - 1, y), push(x + 1, y), push(x, y - 1), push(x, y + 1);
    }
    double dr = text.r - back.r, dg = text.g - back.g, db = text.b - back.b;
    double span = dr * dr + dg * dg + db * db;
    return FromMask(w, h, [&](int x, int y) {
      if (span <= 0 || outside[static_cast<size_t>(y) * w + x]) return false;
      Rgb p = shot.At(x0 + x, y0 + y);
      double pr = p.r - back.r, pg = p.g - back.g, pb = p.b - back.b;
      double along = (pr * dr + pg * dg + pb * db) / span;
      double offR = pr - along * dr, offG = pg - along * dg, offB = pb - along * db;
      return along > 0.5 && along < 1.25 && offR * offR + offG * offG + offB * offB <= 24.0 * 24.0;
    });
  }

  // The letters of a blended SDL_ttf rendering (ARGB8888): pixels at least half covered.
  static TextInk FromSurface(SDL_Surface* s) {
    return FromMask(s->w, s->h, [s](int x, int y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      return ((row[x] >> 24) & 0xFF) >= 128;
    });
  }
};

// How unlike two inks are: the mean difference of their cells (0 = the same shape, up to 1),
// plus how far apart their widths-to-heights are, so a line of boxes cannot pass for letters by
// being squeezed into the same grid.
inline double InkDistance(const TextInk& a, const TextInk& b) {
  if (a.cells.empty() || b.cells.empty()) return 1.0;
  double sum = 0;
  for (size_t i = 0; i < a.cells.size(); ++i)
    sum += std::abs(a.cells[i] - b.cells[i]);
  double ra = static_cast<double>(a.width) / a.height, rb = static_cast<double>(b.width) / b.height;
  return sum / static_cast<double>(a.cells.size()) + std::abs(std::log(ra / rb));
}

}  // namespace askisi::testing
