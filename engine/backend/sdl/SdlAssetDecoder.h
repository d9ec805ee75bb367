// The SDL backend's full decode of pictures (SDL_image) and sounds (SDL_mixer on the dummy
// driver), for the content checker: askisi::SetAssetDecoderMaker(askisi::MakeSdlAssetDecoder).
#pragma once
#include "engine/scenefile/AssetHeaders.h"

namespace askisi {

AssetDecoder MakeSdlAssetDecoder();

}  // namespace askisi
