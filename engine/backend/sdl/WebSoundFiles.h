// WebSoundFiles: in the browser page the sounds are not in the content package; each is fetched
// the first time it is played (web/askisi-sounds.js), and until then its file holds only its
// header. Elsewhere (the desktop, node) every file is whole and these say so.
#pragma once
#include <string>

#include "engine/audio/PendingSounds.h"

namespace askisi {

// Whether `file` (a checked path) can be decoded now; the first ask for a file not yet there
// starts its download. `why` tells a failure in words ("its download failed (HTTP 404)").
SoundFileState WebSoundFileState(const std::string& file, std::string* why = nullptr);
// Tells the page a sound started playing, `lateBy` seconds after it was asked for (0: at once).
void NoteWebSoundStarted(const std::string& file, double lateBy);

}  // namespace askisi
