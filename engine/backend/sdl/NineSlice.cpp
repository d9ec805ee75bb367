// Nine-slice arithmetic: three columns and three rows of texels mapped onto three columns and
// three rows of the drawn rectangle.
#include "engine/backend/sdl/NineSlice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace askisi {

int NineSlice::Parts(const SDL_Rect& src, const Edges& texels, const Edges& screen, const SDL_FRect& dst,
                     float fillEnd, Part out[9]) {
  // One factor for both ways, the smaller: corners squeezed one way only would turn oval.
  float k = 1;
  if (screen.left + screen.right > dst.w) k = std::min(k, dst.w / (screen.left + screen.right));
  if (screen.top + screen.bottom > dst.h) k = std::min(k, dst.h / (screen.top + screen.bottom));
  k = std::max(k, 0.0f);
  const int tx[] = {src.x, src.x + static_cast<int>(texels.left),
                    src.x + src.w - static_cast<int>(texels.right), src.x + src.w};
  const int ty[] = {src.y, src.y + static_cast<int>(texels.top),
                    src.y + src.h - static_cast<int>(texels.bottom), src.y + src.h};
  // Whole pixels: parts drawn one by one (a software renderer's copies) would otherwise each round
  // their own edges, and leave a gap or a line blended twice where they meet.
  const float px[] = {std::round(dst.x), std::round(dst.x + screen.left * k),
                      std::round(dst.x + dst.w - screen.right * k), std::round(dst.x + dst.w)};
  const float py[] = {std::round(dst.y), std::round(dst.y + screen.top * k),
                      std::round(dst.y + dst.h - screen.bottom * k), std::round(dst.y + dst.h)};
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      Part p{{tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]},
             {px[col], py[row], px[col + 1] - px[col], py[row + 1] - py[row]}};
      if (p.src.w <= 0 || p.src.h <= 0 || p.dst.w <= 0 || p.dst.h <= 0 || p.dst.x >= fillEnd) continue;
      if (p.dst.x + p.dst.w > fillEnd) {
        float share = (fillEnd - p.dst.x) / p.dst.w;
        p.dst.w = fillEnd - p.dst.x;
        p.src.w = std::max(1, static_cast<int>(std::lround(p.src.w * share)));
      }
      out[n++] = p;
    }
  return n;
}

namespace {

// Rows of a part copied as they are, when it keeps its size.
void CopyPart(SDL_Surface* from, const SDL_Rect& src, SDL_Surface* to, const SDL_Rect& dst) {
  for (int y = 0; y < dst.h; ++y)
    std::memcpy(static_cast<Uint8*>(to->pixels) + (dst.y + y) * to->pitch + dst.x * 4,
                static_cast<const Uint8*>(from->pixels) + (src.y + y) * from->pitch + src.x * 4,
                static_cast<size_t>(dst.w) * 4);
}

}  // namespace

SDL_Surface* NineSlice::Compose(SDL_Surface* pixels, const Edges& texels, const Edges& screen, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  Part parts[9];
  int n = Parts({0, 0, pixels->w, pixels->h}, texels, screen,
                {0, 0, static_cast<float>(w), static_cast<float>(h)}, static_cast<float>(w), parts);
  for (int i = 0; i < n; ++i) {
    // Whole pixels whose edges meet their neighbours' exactly.
    const SDL_FRect& f = parts[i].dst;
    int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
    int x1 = static_cast<int>(std::lround(f.x + f.w)), y1 = static_cast<int>(std::lround(f.y + f.h));
    SDL_Rect src = parts[i].src, dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) continue;
    if (dst.w == src.w && dst.h == src.h)
      CopyPart(pixels, src, out, dst);
    else if (SDL_SoftStretchLinear(pixels, &src, out, &dst) != 0)
      SDL_SoftStretch(pixels, &src, out, &dst);  // too small a part to filter: the nearest texels
  }
  return out;
}

}  // namespace askisi
