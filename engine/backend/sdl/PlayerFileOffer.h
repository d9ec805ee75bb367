// The file offer of the windowed player: a browser download in the web build, the user's download
// folder on a desktop (where a browser would have put the file, so a teacher looks there first).
//   InstallPlayerFileOffer   makes the platform's offer the one in use
//   UserDownloadFolder       the desktop's download folder, or empty when it has none
//   DownloadFolderFrom       the same from given values (for tests)
#pragma once
#include <filesystem>
#include <string>

namespace askisi {

void InstallPlayerFileOffer();

// $XDG_DOWNLOAD_DIR, else the XDG_DOWNLOAD_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (a
// translated name such as "$HOME/Λήψεις" included), else $HOME/Downloads; only an existing folder
// counts. Empty when there is none: the data directory is used then.
std::filesystem::path UserDownloadFolder();

// `fromEnvironment` is $XDG_DOWNLOAD_DIR ("" when unset), `userDirs` the text of user-dirs.dirs
// ("" when missing); `$HOME` in either is replaced by `home`. Returns the first existing folder.
std::filesystem::path DownloadFolderFrom(const std::string& home, const std::string& fromEnvironment,
                                         const std::string& userDirs);

}  // namespace askisi
