// A QR code as a PNG picture (the desktop's `askisi share --png`): black modules on white, a quiet
// zone of four modules, each module a square of whole pixels so a printer and a camera see sharp
// edges.
#pragma once
#include <string>

#include "game/share/QrCode.h"

namespace askisi {

// The PNG file's bytes, `pixelsPerModule` on a side for each module.
std::string QrPngBytes(const QrMatrix& code, int pixelsPerModule = 8);

}  // namespace askisi
