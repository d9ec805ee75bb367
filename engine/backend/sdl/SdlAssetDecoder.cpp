// Pictures through PictureCache's decoder, sounds through SdlAudioOutput's.
#include "engine/backend/sdl/SdlAssetDecoder.h"

#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/SdlAudioOutput.h"

namespace askisi {

// Pairs two file checks, each returning an empty string when the file decodes, else the reason.
AssetDecoder MakeSdlAssetDecoder() {
  AssetDecoder d;
  d.picture = [](const std::filesystem::path& file) { return PictureCache::CheckFile(file.string()); };
  // Captured once, so every call and copy shares one mixer, opened at the first sound checked and
  // closed with the last copy.
  d.sound = [check = SdlAudioOutput::MakeFileChecker()](const std::filesystem::path& file) {
    return check(file.string());
  };
  return d;
}

}  // namespace askisi
