// Atlas pages as static ARGB textures, filled a region at a time with SDL_UpdateTexture.
#include "engine/backend/sdl/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace askisi {
namespace {

// Two pixels: enough for linear filtering of an item drawn at any scale or sub-pixel position
// (a sample reaches at most one texel past the item's edge).
constexpr int kGutter = 2;
constexpr int kDefaultPage = 2048;
// White() hands out the middle 2 by 2 of this block, which leaves one white pixel on each side of
// it.
constexpr int kWhite = 4;

// A positive size is taken as asked. Only the default is lowered to the renderer's limit: with a
// largest texture of 1024 by 4096 the page side becomes 1024.
int PageSizeFor(SDL_Renderer* r, int asked) {
  int size = asked > 0 ? asked : kDefaultPage;
  SDL_RendererInfo info{};
  if (asked <= 0 && SDL_GetRendererInfo(r, &info) == 0) {
    int most = std::min(info.max_texture_width, info.max_texture_height);
    // A reported limit of 0 says nothing useful, so the default stays.
    if (most > 0) size = std::min(size, most);
  }
  return size;
}

}  // namespace

// Sets up the packer only. No texture exists until the first item is placed or EnsurePage is
// called.
TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize)
    : renderer_(renderer), packer_(PageSizeFor(renderer, pageSize), kGutter, kWhite) {}

// Frees the pages alone. Textures made by OwnTexture are in no list here, so whoever holds such a
// region has to pass it to Remove.
TextureAtlas::~TextureAtlas() {
  for (SDL_Texture* t : pages_)
    if (t) SDL_DestroyTexture(t);
}

int TextureAtlas::PageOf(const SDL_Texture* texture) const {
  if (!texture) return -1;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == texture) return static_cast<int>(i);
  return -1;
}

// The packer counts its pages apart from the textures, and this makes the textures catch up: with
// one texture made and page 2 asked for, it makes 1 and 2. On failure the pages already made stay.
bool TextureAtlas::MakePagesUpTo(int page) {
  while (Pages() <= page) {
    int size = packer_.PageSize();
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) {
      Log::Error("Cannot make an atlas page of " + std::to_string(size) + " pixels: " + SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // The page has to be in the list before its white block is uploaded, because Upload finds the
    // texture by slot.page. From here on Pages() - 1 is this page.
    pages_.push_back(t);
    // The page's white block, in the corner the packer keeps for it.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWhite, kWhite, 32, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
      Upload(packer_.Reserved(Pages() - 1), s);
      SDL_FreeSurface(s);
    }
  }
  return true;
}

AtlasRegion TextureAtlas::White(int page) const {
  AtlasRegion r;
  AtlasPacker::Slot w = packer_.Reserved(page);
  if (page >= Pages() || !w.Placed()) return r;
  r.texture = pages_[page];
  // For a block 4 pixels wide at x = 0 this begins at 0 + 2 - 1 = 1 and covers pixels 1 and 2.
  r.src = {w.x + w.w / 2 - 1, w.y + w.h / 2 - 1, 2, 2};
  r.textureW = r.textureH = packer_.PageSize();
  r.slot = w;
  return r;
}

// Needs `argb` to be in ARGB8888 and as large as the slot, and the slot's page to have its texture
// already.
bool TextureAtlas::Upload(const AtlasPacker::Slot& slot, SDL_Surface* argb) {
  // The item with its edges extruded into the gutter, uploaded as one rectangle.
  int g = packer_.Gutter(), w = slot.w, h = slot.h, ow = w + 2 * g, oh = h + 2 * g;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return false;
  SDL_LockSurface(argb);
  const auto* src = static_cast<const Uint8*>(argb->pixels);
  auto* dst = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < oh; ++y) {
    // Rows above and below the item repeat its first and last row: with a gutter of 2 and a height
    // of 3, y from 0 to 6 reads rows 0, 0, 0, 1, 2, 2, 2.
    int sy = std::clamp(y - g, 0, h - 1);
    // Rows are stepped by pitch, not by width: a trimmed view from Add keeps the pitch of the
    // whole picture.
    const auto* from = reinterpret_cast<const Uint32*>(src + sy * argb->pitch);
    auto* to = reinterpret_cast<Uint32*>(dst + y * out->pitch);
    for (int x = 0; x < g; ++x)
      to[x] = from[0];
    std::memcpy(to + g, from, static_cast<size_t>(w) * 4);
    for (int x = g + w; x < ow; ++x)
      to[x] = from[w - 1];
  }
  SDL_UnlockSurface(argb);
  // The slot's x and y are the item's own corner, so the rectangle with the gutter begins that
  // much further up and left.
  SDL_Rect at{slot.x - g, slot.y - g, ow, oh};
  bool ok = SDL_UpdateTexture(pages_[slot.page], &at, out->pixels, out->pitch) == 0;
  SDL_FreeSurface(out);
  if (!ok) Log::Error(std::string("Cannot copy pixels onto an atlas page: ") + SDL_GetError());
  return ok;
}

// The slot stays unplaced, which is how Remove later knows that this texture belongs to the region
// alone.
AtlasRegion TextureAtlas::OwnTexture(SDL_Surface* pixels) {
  AtlasRegion r;
  r.texture = SDL_CreateTextureFromSurface(renderer_, pixels);
  if (!r.texture) {
    Log::Error(std::string("Cannot make a texture: ") + SDL_GetError());
    return r;
  }
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
  r.src = {0, 0, pixels->w, pixels->h};
  r.textureW = pixels->w;
  r.textureH = pixels->h;
  return r;
}

// Unlike Add, this tries no other page and no texture of its own, and the page must already exist.
AtlasRegion TextureAtlas::AddOn(int page, SDL_Surface* pixels) {
  if (!pixels || page < 0 || page >= Pages()) return {};
  AtlasPacker::Slot slot = packer_.AllocateOn(page, pixels->w, pixels->h);
  return slot.Placed() ? Place(slot, pixels) : AtlasRegion{};
}

// Takes charge of an allocated slot: when converting, making the page or uploading fails, the slot
// goes back to the packer and the region has no texture.
AtlasRegion TextureAtlas::Place(const AtlasPacker::Slot& slot, SDL_Surface* pixels) {
  AtlasRegion r;
  SDL_Surface* argb = pixels->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? pixels
                          : SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  // The order matters: Upload reads pages_[slot.page], so the page is made first.
  bool ok = argb && MakePagesUpTo(slot.page) && Upload(slot, argb);
  if (argb && argb != pixels) SDL_FreeSurface(argb);
  if (!ok) {
    packer_.Free(slot);
    return r;
  }
  r.texture = pages_[slot.page];
  r.src = {slot.x, slot.y, slot.w, slot.h};
  r.textureW = r.textureH = packer_.PageSize();
  r.slot = slot;
  return r;
}

AtlasRegion TextureAtlas::Add(SDL_Surface* pixels, bool trim) {
  if (!pixels || pixels->w <= 0 || pixels->h <= 0) return {};
  if (trim && pixels->format->format == SDL_PIXELFORMAT_ARGB8888) {
    // The smallest box holding every pixel with any alpha; the rest stays out of the page.
    int x0 = pixels->w, y0 = pixels->h, x1 = -1, y1 = -1;
    SDL_LockSurface(pixels);
    for (int y = 0; y < pixels->h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
      // Alpha is the top byte of an ARGB pixel, so 0x01000000 counts as showing and 0x00FFFFFF
      // does not.
      for (int x = 0; x < pixels->w; ++x)
        if (row[x] >> 24) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = y;
        }
    }
    SDL_UnlockSurface(pixels);
    // x1 is still -1, so no pixel had alpha. The result looks like a failed Add, but nothing is
    // logged.
    if (x1 < 0) return {};  // nothing shows
    if (x0 > 0 || y0 > 0 || x1 < pixels->w - 1 || y1 < pixels->h - 1) {
      // A view into the picture's own memory, not a copy. For a box from (3, 2) to (10, 6) it
      // starts 2 rows and 12 bytes in and is 8 by 5.
      SDL_Surface* inner = SDL_CreateRGBSurfaceWithFormatFrom(
          static_cast<Uint8*>(pixels->pixels) + y0 * pixels->pitch + x0 * 4, x1 - x0 + 1, y1 - y0 + 1, 32,
          pixels->pitch, SDL_PIXELFORMAT_ARGB8888);
      if (inner) {
        // `trim` is false in this call, so it goes one level deep. The pixels are copied to a
        // texture there, so the view can be freed at once.
        AtlasRegion r = Add(inner);
        SDL_FreeSurface(inner);
        r.offsetX = x0;
        r.offsetY = y0;
        return r;
      }
    }
  }
  if (packer_.Fits(pixels->w, pixels->h)) {
    AtlasPacker::Slot slot = packer_.Allocate(pixels->w, pixels->h);
    if (slot.Placed()) {
      AtlasRegion r = Place(slot, pixels);
      if (r.texture) return r;
    }
  }
  return OwnTexture(pixels);
}

// The page test comes first because a page's texture is shared with other items. Resetting the
// region makes a second Remove do nothing.
void TextureAtlas::Remove(AtlasRegion& region) {
  if (region.OnPage()) {
    packer_.Free(region.slot);
  } else if (region.texture) {
    SDL_DestroyTexture(region.texture);
  }
  region = {};
}

}  // namespace askisi

namespace askisi {

bool TextureAtlas::EnsurePage() {
  if (Pages() > 0) return true;
  // The packer may already count a page whose texture could not be made, so one is added only when
  // it has none.
  if (packer_.Pages() == 0) packer_.AddPage();
  return MakePagesUpTo(0);
}

// Only pages at the end can go, since slots refer to pages by index. The packer shortens its list
// first, then the textures follow until both counts agree.
void TextureAtlas::DropEmptyPages() {
  int keep = packer_.DropEmptyTail();
  while (Pages() > keep) {
    if (pages_.back()) SDL_DestroyTexture(pages_.back());
    pages_.pop_back();
  }
}

}  // namespace askisi
