// The page's side is web/askisi-sounds.js; a page without it (node) has every file on disk.
#include "engine/backend/sdl/WebFetchedFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <filesystem>
#include <system_error>

// 0: the file is whole; 1: downloading; -1: the download failed without an answer (no network);
// below -1: the server's answer was minus that HTTP status.
EM_JS(int, askisi_web_fetched_state, (const char* file),
      { return Module.askisiSoundState ? Module.askisiSoundState(UTF8ToString(file)) : 0; });
#endif

namespace askisi {

FetchedFileState WebFetchedFileState([[maybe_unused]] const std::string& file,
                                     [[maybe_unused]] std::string* why) {
#if defined(__EMSCRIPTEN__)
  // The page lists each file by its absolute path; the game may name one from the working folder
  // (the font folders are "content/common/fonts").
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
  const int state = askisi_web_fetched_state(ec ? file.c_str() : absolute.string().c_str());
  if (state == 0) return FetchedFileState::ready;
  if (state == 1) return FetchedFileState::downloading;
  if (why)
    *why = state == -1 ? "its download failed (no answer from the server)"
                       : "its download failed (HTTP " + std::to_string(-state) + ")";
  return FetchedFileState::failed;
#else
  return FetchedFileState::ready;
#endif
}

}  // namespace askisi
