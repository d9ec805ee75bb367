// PictureCache: the textures of pictures, loaded once per file for one SDL renderer.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace askisi {

class PictureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // nullptr: the file could not be loaded (logged once)
    SDL_Surface* pixels = nullptr;   // the decoded picture, kept only when asked for
    int width = 0, height = 0;
  };

  // With keepPixels the decoded pictures stay in memory, for drawing them pre-scaled.
  explicit PictureCache(SDL_Renderer* renderer, bool keepPixels = false)
      : renderer_(renderer), keepPixels_(keepPixels) {}
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The texture of a PNG file, loading it on first use. A file that fails is remembered, so the
  // error is logged once and the disk is not tried again every frame.
  const Entry& Get(const std::string& file);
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
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace askisi
