// Loading pictures with SDL_image into textures, once per file.
#include "engine/backend/sdl/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace askisi {

PictureCache::~PictureCache() {
  Clear();
}

void PictureCache::Clear() {
  for (auto& [file, e] : entries_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  entries_.clear();
}

const PictureCache::Entry& PictureCache::Get(const std::string& file) {
  auto it = entries_.find(file);
  if (it != entries_.end()) return it->second;
  Entry e;
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) {
    Log::Error("Cannot load the picture " + file + ": " + IMG_GetError());
  } else {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    e.width = surface->w;
    e.height = surface->h;
    if (keepPixels_ && e.texture) e.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!e.texture) {
      Log::Error("Cannot make a texture of the picture " + file + ": " + SDL_GetError());
    } else {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      // Pictures are drawn at many sizes (256 px pictures on 96 px buttons): filter them.
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
  }
  return entries_.emplace(file, e).first->second;
}

}  // namespace askisi
