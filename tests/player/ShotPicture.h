// ShotPicture: a PNG written by `askisi shot`, read back for the checks a person makes when looking
// at it: how many colours, which colour dominates, and the separate patches of one colour.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace askisi::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#RRGGBB" -> colour (a test table's own constants, so no error handling).
inline Rgb Hex(const std::string& hex) {
  unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

inline int MaxChannelDistance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A connected patch of pixels of one colour, in picture pixels (top-left origin).
struct Region {
  int area = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool Contains(int x, int y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

class ShotPicture {
 public:
  // False with `error` when the file cannot be read as a picture.
  bool Load(const std::string& path, std::string& error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
      error = IMG_GetError();
      return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
      error = SDL_GetError();
      return false;
    }
    width_ = s->w;
    height_ = s->h;
    pixels_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      std::copy(row, row + width_, pixels_.begin() + static_cast<size_t>(y) * width_);
    }
    SDL_FreeSurface(s);
    return true;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const {
    uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }

  size_t DistinctColours() const {
    std::unordered_map<uint32_t, int> seen;
    for (uint32_t p : pixels_)
      seen[p & 0xFFFFFF]++;
    return seen.size();
  }
  // The share of the picture (0..1) taken by its most common colour.
  double DominantShare() const {
    std::unordered_map<uint32_t, int> seen;
    int most = 0;
    for (uint32_t p : pixels_)
      most = std::max(most, ++seen[p & 0xFFFFFF]);
    return pixels_.empty() ? 1.0 : static_cast<double>(most) / static_cast<double>(pixels_.size());
  }
  // The most common colour inside a box (clipped to the picture).
  Rgb DominantIn(int x0, int y0, int x1, int y1) const {
    std::unordered_map<uint32_t, int> seen;
    uint32_t best = 0;
    int most = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
        uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF;
        if (int n = ++seen[p]; n > most) most = n, best = p;
      }
    return {static_cast<int>((best >> 16) & 0xFF), static_cast<int>((best >> 8) & 0xFF),
            static_cast<int>(best & 0xFF)};
  }
  // Pixels within `tolerance` (per channel) of `c` inside a box.
  int CountNear(Rgb c, int x0, int y0, int x1, int y1, int tolerance = 8) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x)
        if (MaxChannelDistance(At(x, y), c) <= tolerance) ++n;
    return n;
  }

  // The 4-connected patches of pixels within `tolerance` of `c` that cover at least `minArea`
  // pixels: a button's fill is one patch however much text or picture it holds. The tolerance is
  // small: a picked button's lighter tint must not pass for another button's colour.
  std::vector<Region> RegionsOf(Rgb c, int minArea, int tolerance = 3) const {
    std::vector<uint8_t> state(pixels_.size(), 0);  // 0 unseen, 1 queued or done
    std::vector<Region> regions;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(pixels_.size()); ++start) {
      if (state[start] || !Near(start, c, tolerance)) continue;
      Region r;
      stack.assign(1, start);
      state[start] = 1;
      while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        int x = i % width_, y = i / width_;
        ++r.area;
        r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
        r.minY = std::min(r.minY, y), r.maxY = std::max(r.maxY, y);
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= width_ || n[1] >= height_) continue;
          int j = n[1] * width_ + n[0];
          if (!state[j] && Near(j, c, tolerance)) {
            state[j] = 1;
            stack.push_back(j);
          }
        }
      }
      if (r.area >= minArea) regions.push_back(r);
    }
    return regions;
  }

 private:
  bool Near(int i, Rgb c, int tolerance) const {
    return MaxChannelDistance(At(i % width_, i / width_), c) <= tolerance;
  }

  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;  // ARGB, row by row from the top
};

}  // namespace askisi::testing
