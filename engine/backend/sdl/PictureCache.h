// PictureCache: the textures of pictures, loaded once per file for one SDL renderer.
#pragma once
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

 private:
  SDL_Renderer* renderer_;
  bool keepPixels_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace askisi
