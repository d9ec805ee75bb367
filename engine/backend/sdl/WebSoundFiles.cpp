// The page's side is web/askisi-sounds.js; a page without it (node) has every file on disk.
#include "engine/backend/sdl/WebSoundFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// 0: the file is whole; 1: downloading; -1: the download failed without an answer (no network);
// below -1: the server's answer was minus that HTTP status.
EM_JS(int, askisi_web_sound_state, (const char* file),
      { return Module.askisiSoundState ? Module.askisiSoundState(UTF8ToString(file)) : 0; });
EM_JS(void, askisi_web_sound_started, (const char* file, double lateBy), {
  if (Module.askisiSoundStarted) Module.askisiSoundStarted(UTF8ToString(file), lateBy);
});
#endif

namespace askisi {

SoundFileState WebSoundFileState([[maybe_unused]] const std::string& file,
                                 [[maybe_unused]] std::string* why) {
#if defined(__EMSCRIPTEN__)
  const int state = askisi_web_sound_state(file.c_str());
  if (state == 0) return SoundFileState::ready;
  if (state == 1) return SoundFileState::downloading;
  if (why)
    *why = state == -1 ? "its download failed (no answer from the server)"
                       : "its download failed (HTTP " + std::to_string(-state) + ")";
  return SoundFileState::failed;
#else
  return SoundFileState::ready;
#endif
}

void NoteWebSoundStarted([[maybe_unused]] const std::string& file, [[maybe_unused]] double lateBy) {
#if defined(__EMSCRIPTEN__)
  askisi_web_sound_started(file.c_str(), lateBy);
#endif
}

}  // namespace askisi
