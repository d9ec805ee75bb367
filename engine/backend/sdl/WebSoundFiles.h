// WebSoundFiles: the sounds' side of the files the browser page fetches on first use
// (engine/backend/sdl/WebFetchedFiles.h): each is fetched the first time it is played.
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
