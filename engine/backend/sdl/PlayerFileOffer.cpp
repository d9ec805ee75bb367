// Choosing the player's file offer.
#include "engine/backend/sdl/PlayerFileOffer.h"

#include <memory>

#include "engine/backend/sdl/WebFileOffer.h"
#include "engine/storage/DownloadFolder.h"
#include "engine/storage/FileOffer.h"

namespace askisi {

void InstallPlayerFileOffer() {
#if defined(__EMSCRIPTEN__)
  FileOffer::Install(std::make_unique<WebFileOffer>());
#else
  // Without a download folder the data directory keeps the file, and the screen says where.
  FileOffer::Install(std::make_unique<FolderFileOffer>(UserDownloadFolder()));
#endif
}

}  // namespace askisi
