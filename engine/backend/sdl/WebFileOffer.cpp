// The download is started inside the wasm call that asks for it (a click of the game's button is
// being handled), which browsers count as the user's own gesture, so no pop-up blocker stops it.
#include "engine/backend/sdl/WebFileOffer.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Returns 1 once the link was clicked, 0 where there is no document (node).
EM_JS(int, askisi_offer_download, (const char* name, const char* mime, const char* bytes, int length), {
  if (typeof document == 'undefined' || typeof Blob == 'undefined' || typeof URL == 'undefined') return 0;
  // A copy: the wasm memory may grow (and move) before the browser reads the Blob.
  var data = HEAPU8.slice(bytes, bytes + length);
  var url = URL.createObjectURL(new Blob([data], {
    type:
      UTF8ToString(mime)
  }));
  var link = document.createElement('a');
  link.href = url;
  link.download = UTF8ToString(name);
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  document.body.removeChild(link);
  // The browser has read the Blob well before this; a revoked URL frees its memory.
  setTimeout(
      function() { URL.revokeObjectURL(url); }, 60000);
  return 1;
});
#endif

namespace askisi {

OfferedFile WebFileOffer::Offer(const std::string& fileName, std::string_view bytes,
                                const std::string& mimeType) {
  OfferedFile f;
  if (!IsPlainFileName(fileName)) {
    f.error = "'" + fileName + "' is not a plain file name";
    return f;
  }
#if defined(__EMSCRIPTEN__)
  if (askisi_offer_download(fileName.c_str(), mimeType.c_str(), bytes.data(),
                            static_cast<int>(bytes.size())) == 1) {
    f.ok = true;
    f.downloaded = true;
    f.path = fileName;
    return f;
  }
#else
  (void)bytes;
  (void)mimeType;
#endif
  f.error = "there is no web page here to download the file from";
  return f;
}

}  // namespace askisi
