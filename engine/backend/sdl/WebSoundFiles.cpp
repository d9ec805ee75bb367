// The page's side is web/askisi-sounds.js; a page without it (node) has every file on disk.
#include "engine/backend/sdl/WebSoundFiles.h"

#include "engine/backend/sdl/WebFetchedFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Does nothing on a page that has not set Module.askisiSoundStarted, so the hook stays optional.
EM_JS(void, askisi_web_sound_started, (const char* file, double lateBy), {
  if (Module.askisiSoundStarted) Module.askisiSoundStarted(UTF8ToString(file), lateBy);
});
#endif

namespace askisi {

SoundFileState WebSoundFileState(const std::string& file, std::string* why) {
  switch (WebFetchedFileState(file, why)) {
    case FetchedFileState::ready:
      return SoundFileState::ready;
    case FetchedFileState::downloading:
      return SoundFileState::downloading;
    // Leaves the switch for the return below it, which gives every path a result; `why`, if given,
    // was already filled in by WebFetchedFileState.
    case FetchedFileState::failed:
      break;
  }
  return SoundFileState::failed;
}

void NoteWebSoundStarted([[maybe_unused]] const std::string& file, [[maybe_unused]] double lateBy) {
#if defined(__EMSCRIPTEN__)
  // Outside the browser the body is empty, hence the maybe_unused parameters.
  askisi_web_sound_started(file.c_str(), lateBy);
#endif
}

}  // namespace askisi
