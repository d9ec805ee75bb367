// WebFetchedFiles: in the browser page the sounds and the exercises' pictures are not in the content
// package; each is fetched the first time the game asks for it (web/askisi-sounds.js), and until
// then its file holds only its header. Elsewhere (the desktop, node) every file is whole.
#pragma once
#include <string>

namespace askisi {

enum class FetchedFileState {
  ready,        // whole (or never left out of the package)
  downloading,  // on its way; the first ask started its download
  failed,       // its download failed; the reason is in `why`
};

// Whether `file` (a checked path) is whole now; the first ask for a file not yet there starts its
// download. `why` tells a failure in words ("its download failed (HTTP 404)").
FetchedFileState WebFetchedFileState(const std::string& file, std::string* why = nullptr);

}  // namespace askisi
