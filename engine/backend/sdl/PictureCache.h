// PictureCache: the textures of pictures, loaded once per file for one SDL renderer, each on a
// page of a shared atlas when one is given, else a texture of its own.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/TextureAtlas.h"

namespace askisi {

class PictureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // nullptr: the file could not be loaded (logged once)
    bool waiting = false;            // the browser page is still fetching the file: draw nothing yet
    AtlasRegion region;              // where the picture's pixels are in `texture`
    SDL_Surface* pixels = nullptr;   // the decoded picture, kept only when asked for (or for copies)
    int width = 0, height = 0;
    // Copies on other atlas pages, by page (a copy without a texture: that page had no room).
    mutable std::vector<AtlasRegion> copies;
  };

  // With keepPixels the decoded pictures stay in memory, for drawing them pre-scaled. With an
  // atlas (not owned) the pictures go onto its pages.
  explicit PictureCache(SDL_Renderer* renderer, bool keepPixels = false, TextureAtlas* atlas = nullptr)
      : renderer_(renderer), keepPixels_(keepPixels), atlas_(atlas) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The texture of a PNG file, loading it on first use. A file that fails is remembered, so the
  // error is logged once and the disk is not tried again every frame. In the browser page a
  // picture still on its way gives a `waiting` entry, and is asked for again the next time.
  const Entry& Get(const std::string& file);
  // The picture on the atlas page `page` when it is there or a copy can go there (small pictures
  // only), else where it is: draws that follow one another from one page can then go out together.
  const AtlasRegion& On(const Entry& entry, int page);
  size_t Size() const { return entries_.size(); }
  void Clear();

  // Decodes the bytes of a PNG file; nullptr with the reason in `error` when they are not one, or
  // when its header claims a picture larger than the engine's limits (refused before decoding).
  // The caller frees the surface.
  static SDL_Surface* DecodePng(const void* data, size_t size, std::string& error);
  // The same for a file; "" when it decodes whole, else why not (for the content checker).
  static std::string CheckFile(const std::string& file);

 private:
  SDL_Renderer* renderer_;
  bool keepPixels_;
  TextureAtlas* atlas_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace askisi
