// Where the game keeps what outlives a run: the preference store, the log, the high-score table.
#pragma once
#include <filesystem>
#include <string>

namespace askisi {

// The persistent data directory: set explicitly (command line --data), else $ASKISI_DATA_DIR, else
// $XDG_DATA_HOME/askisi, else $HOME/.local/share/askisi. Created on first use; a directory that
// cannot be created is logged as a warning and still returned.
std::filesystem::path DataDirectory();
// Sets the directory explicitly (made absolute against the current directory); an empty path
// returns to the environment's choice.
void SetDataDirectory(const std::filesystem::path& dir);
// The same as a string without a trailing slash; the game appends "/Log.txt" to it.
std::string PersistentDataPath();

}  // namespace askisi
