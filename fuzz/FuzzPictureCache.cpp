// libFuzzer target for the picture decoder the renderer's cache uses: any bytes give a picture
// within the size limits or a reason, never a crash, a hang or a huge allocation (a header that
// claims more pixels than the limits is refused before decoding). A decoded picture becomes a
// texture and a kept copy, as PictureCache::Get makes them. The content checker's structure walks
// (PNG chunks, Ogg pages, WAV chunks) run on the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/backend/sdl/PictureCache.h"
#include "engine/scenefile/AssetHeaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SDL_Renderer* renderer = [] {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    return target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  }();
  if (!renderer) __builtin_trap();

  // The checker's walks over a file's chunks and pages see the same bytes.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)askisi::CheckPngBytes(bytes);
  (void)askisi::CheckSoundBytes(bytes);

  std::string error;
  SDL_Surface* picture = askisi::PictureCache::DecodePng(data, size, error);
  if (!picture) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (picture->w <= 0 || picture->h <= 0 || picture->w > askisi::kMaxPictureSide ||
      picture->h > askisi::kMaxPictureSide ||
      static_cast<long long>(picture->w) * picture->h > askisi::kMaxPicturePixels)
    __builtin_trap();
  if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture)) SDL_DestroyTexture(texture);
  if (SDL_Surface* kept = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0))
    SDL_FreeSurface(kept);
  SDL_FreeSurface(picture);
  return 0;
}
