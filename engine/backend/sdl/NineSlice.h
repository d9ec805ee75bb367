// NineSlice: where the parts of a picture drawn in nine go (each part's texels and its place on
// screen, cut where a fill ends), and the picture composed that way at one size for renderers
// that draw pre-scaled copies. The same arithmetic for every draw path, so they agree.
#pragma once
#include <SDL.h>

namespace askisi {

struct NineSlice {
  // A border: texels of the picture, or its drawn size in output pixels.
  struct Edges {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Part {
    SDL_Rect src;
    SDL_FRect dst;
  };

  // The parts of the texels `src` with border `texels` drawn onto `dst` with the drawn border
  // `screen`, on whole pixels; corners wider or higher together than `dst` shrink evenly (by one
  // factor both ways, so a round corner stays round). Only what lies left of `fillEnd` is kept, a part cut
  // there taking the same share of its texels. Parts with no area are left out. Returns how many
  // of `out` are filled (at most 9).
  static int Parts(const SDL_Rect& src, const Edges& texels, const Edges& screen, const SDL_FRect& dst,
                   float fillEnd, Part out[9]);

  // `pixels` (ARGB8888) composed at w × h with the border `texels` drawn `screen` large (whole
  // pixels, shrunk as Parts does): corners copied where their size is kept, the rest filtered.
  // nullptr when a surface cannot be made. The caller frees it.
  static SDL_Surface* Compose(SDL_Surface* pixels, const Edges& texels, const Edges& screen, int w, int h);
};

}  // namespace askisi
