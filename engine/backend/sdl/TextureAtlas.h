// TextureAtlas: pictures and rendered texts on shared texture pages of one SDL renderer, so that
// draws from one page can go out together. Each item is surrounded by a copy of its own edge
// pixels (a gutter), so linear filtering at its border never picks up a neighbour. Every page
// also holds a small white block, for plain rectangles drawn from the same texture.
#pragma once
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/AtlasPacker.h"

namespace askisi {

// Where an item's pixels are: `src` inside `texture`, a page of an atlas or a texture of its own.
struct AtlasRegion {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  int textureW = 0, textureH = 0;  // the texture's size, for texture coordinates
  AtlasPacker::Slot slot;          // placed: on the atlas page slot.page; else its own texture
  // Where `src` begins in the picture that was added (not 0 when its clear border was left out).
  int offsetX = 0, offsetY = 0;

  bool OnPage() const { return slot.Placed(); }
};

class TextureAtlas {
 public:
  // Pages of `pageSize` (0: 2048, or the renderer's largest texture when smaller).
  explicit TextureAtlas(SDL_Renderer* renderer, int pageSize = 0);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Copies the pixels of a surface onto a page (any format; converted). A surface too large for a
  // page, or one that cannot go on a page, gets a texture of its own, which Remove destroys.
  // An empty region (no texture) when not even that could be made (logged).
  // With `trim` a border of fully transparent pixels is left out (offsetX/Y say how much): for
  // pictures drawn at their own size, where those pixels would change nothing on screen.
  AtlasRegion Add(SDL_Surface* pixels, bool trim = false);
  // Copies the surface onto that page only; an empty region when the page has no room.
  AtlasRegion AddOn(int page, SDL_Surface* pixels);
  void Remove(AtlasRegion& region);
  // Destroys the empty pages at the end (a long session's peak of texts is not kept for good).
  void DropEmptyPages();

  // Makes the first page when there is none yet (false: it could not be made).
  bool EnsurePage();
  // A white region in the middle of a page's white block (whatever samples near it is white too).
  AtlasRegion White(int page) const;
  int Pages() const { return static_cast<int>(pages_.size()); }
  SDL_Texture* Page(int page) const { return pages_[page]; }
  // The page a texture is, -1 when it is none of them.
  int PageOf(const SDL_Texture* texture) const;
  const AtlasPacker& Packer() const { return packer_; }

 private:
  bool MakePagesUpTo(int page);
  bool Upload(const AtlasPacker::Slot& slot, SDL_Surface* argb);
  AtlasRegion Place(const AtlasPacker::Slot& slot, SDL_Surface* pixels);
  AtlasRegion OwnTexture(SDL_Surface* pixels);

  SDL_Renderer* renderer_;
  AtlasPacker packer_;
  std::vector<SDL_Texture*> pages_;
};

}  // namespace askisi
