// The file offer of the windowed player: a browser download in the web build, the user's download
// folder on a desktop (where a browser would have put the file, so a teacher looks there first),
// else the data directory.
#pragma once

namespace askisi {

// Makes the platform's offer the one in use.
void InstallPlayerFileOffer();

}  // namespace askisi
