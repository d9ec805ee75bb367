// The desktop's download folder, where a browser would have put a file: the place a teacher looks
// first for an export.
//   UserDownloadFolder   the folder, or empty when the desktop has none
//   DownloadFolderFrom   the same from given values (for tests)
#pragma once
#include <filesystem>
#include <string>

namespace askisi {

// $XDG_DOWNLOAD_DIR, else the XDG_DOWNLOAD_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (a
// translated name such as "$HOME/Λήψεις" included), else $HOME/Downloads; only an existing folder
// counts. Empty when there is none.
std::filesystem::path UserDownloadFolder();

// `fromEnvironment` is $XDG_DOWNLOAD_DIR ("" when unset), `userDirs` the text of user-dirs.dirs
// ("" when missing); `$HOME` in either is replaced by `home`. Returns the first existing folder.
std::filesystem::path DownloadFolderFrom(const std::string& home, const std::string& fromEnvironment,
                                         const std::string& userDirs);

}  // namespace askisi
