// Loading pictures with SDL_image into textures, once per file.
#include "engine/backend/sdl/PictureCache.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/WebFetchedFiles.h"
#include "engine/core/Log.h"
#include "engine/scenefile/AssetHeaders.h"

namespace askisi {
namespace {

// A PNG file larger than this is not read into memory; a picture within the pixel limits
// compresses to far less.
constexpr std::streamoff kMaxPngFileBytes = 256LL << 20;

// Opens at the end so that the first position read is the file's size, then rewinds and reads it
// all in one go. On false, `error` holds the reason and `bytes` may already have been resized, so
// its contents mean nothing.
bool ReadPngFile(const std::string& file, std::vector<unsigned char>& bytes, std::string& error) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open it";
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxPngFileBytes) {
    error = "the file is larger than " + std::to_string(kMaxPngFileBytes >> 20) + " MB";
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  // A file that shrank after it was measured gives fewer bytes than asked for, and counts as a
  // failure rather than as a picture with a zeroed tail.
  if (in.gcount() != size) {
    error = "cannot read it";
    return false;
  }
  return true;
}

}  // namespace

PictureCache::~PictureCache() {
  Clear();
}

// On an atlas the entry's texture belongs to a shared page, so only the regions are given back;
// without one the entry owns its texture and destroys it. The destructor comes through here too,
// so the atlas and the renderer must outlive the cache. References handed out by Get and On are
// dead afterwards.
void PictureCache::Clear() {
  for (auto& [file, e] : entries_) {
    if (atlas_) {
      atlas_->Remove(e.region);
      for (AtlasRegion& copy : e.copies)
        atlas_->Remove(copy);
    } else if (e.texture) {
      SDL_DestroyTexture(e.texture);
    }
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  entries_.clear();
}

SDL_Surface* PictureCache::DecodePng(const void* data, size_t size, std::string& error) {
  int width = 0, height = 0;
  error = PngSizeOf(static_cast<const unsigned char*>(data), size, width, height);
  if (error.empty()) error = PictureSizeProblem(width, height);
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (error.empty() && size > static_cast<size_t>(INT32_MAX)) error = "the file is larger than 2 GB";
  if (!error.empty()) return nullptr;
  // SDL reads straight from `data` without copying it, so the bytes must stay alive until the
  // decode returns.
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // Typed, so that bytes of another format are never handed to another decoder.
  SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!surface) error = IMG_GetError();
  return surface;
}

std::string PictureCache::CheckFile(const std::string& file) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (!ReadPngFile(file, bytes, error)) return error;
  SDL_Surface* surface = DecodePng(bytes.data(), bytes.size(), error);
  if (!surface) return "it does not decode: " + (error.empty() ? std::string("no reason given") : error);
  SDL_FreeSurface(surface);
  return "";
}

// The reference stays good while other pictures load, since an unordered_map does not move its
// elements when it grows.
const PictureCache::Entry& PictureCache::Get(const std::string& file) {
  auto it = entries_.find(file);
  if (it != entries_.end()) return it->second;
  Entry e;
  std::string error;
  const FetchedFileState fetched = WebFetchedFileState(file, &error);
  if (fetched == FetchedFileState::downloading) {
    // One shared entry that is never put into entries_, so the next call looks at the download
    // again.
    static const Entry waiting = [] {
      Entry w;
      w.waiting = true;
      return w;
    }();
    return waiting;
  }
  std::vector<unsigned char> bytes;
  SDL_Surface* surface = fetched == FetchedFileState::ready && ReadPngFile(file, bytes, error)
                             ? DecodePng(bytes.data(), bytes.size(), error)
                             : nullptr;
  if (!surface) {
    Log::Error("Cannot load the picture " + file + ": " + error);
  } else {
    e.width = surface->w;
    e.height = surface->h;
    if (atlas_) {
      e.region = atlas_->Add(surface);
      e.texture = e.region.texture;
    } else {
      e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.region.texture = e.texture;
      e.region.src = {0, 0, e.width, e.height};
      e.region.textureW = e.width;
      e.region.textureH = e.height;
    }
    // With an atlas the pixels are kept even without keepPixels_, because On needs them to put
    // copies on other pages.
    if ((keepPixels_ || atlas_) && e.texture)
      e.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!e.texture) {
      Log::Error("Cannot make a texture of the picture " + file + ": " + SDL_GetError());
    } else if (!atlas_) {
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
      // Pictures are drawn at many sizes (256 px pictures on 96 px buttons): filter them.
      SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
  }
  // Failures are stored as well, with a null texture, and the lookup at the top then finds them.
  return entries_.emplace(file, e).first->second;
}

// With pages of 2048, for example, pictures up to 512 each way may be copied. `copies` is indexed
// by page number, and growing it can move earlier copies, so use the returned reference before
// asking for the same entry on a higher page.
const AtlasRegion& PictureCache::On(const Entry& e, int page) {
  if (!atlas_ || !e.region.OnPage() || page < 0 || page == e.region.slot.page || !e.pixels) return e.region;
  // Only pictures small beside a page are copied, so copies never crowd out what a page is for.
  int limit = atlas_->Packer().PageSize() / 4;
  if (e.width > limit || e.height > limit) return e.region;
  if (static_cast<int>(e.copies.size()) <= page) e.copies.resize(static_cast<size_t>(page) + 1);
  AtlasRegion& copy = e.copies[static_cast<size_t>(page)];
  // A zero textureW marks a page not tried yet.
  if (!copy.texture && copy.textureW == 0) {
    copy = atlas_->AddOn(page, e.pixels);
    copy.textureW = std::max(copy.textureW, 1);  // tried, so a page without room is not tried again
  }
  return copy.texture ? copy : e.region;
}

}  // namespace askisi
