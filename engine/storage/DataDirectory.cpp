// Resolution of the data directory from the explicit setting and the environment.
#include "engine/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"

namespace askisi {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> explicitDir;
  std::filesystem::path created;  // the last directory made (or found), so it is made once
};

State& TheState() {
  static State state;
  return state;
}

// An empty variable counts as unset, as the XDG rules say.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::filesystem::path HomeDirectory() {
  if (const char* home = Env("HOME")) return home;
  // No HOME (a service or a stripped environment): the password database still knows it.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  std::error_code ignored;
  return std::filesystem::temp_directory_path(ignored);
}

std::filesystem::path FromEnvironment() {
  if (const char* dir = Env("ASKISI_DATA_DIR")) return dir;
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = Env("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "askisi";
  return HomeDirectory() / ".local" / "share" / "askisi";
}

}  // namespace

std::filesystem::path DataDirectory() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  std::filesystem::path dir = state.explicitDir ? *state.explicitDir : FromEnvironment();
  if (dir != state.created) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
      Log::Warning("Could not create the data directory '" + dir.string() + "': " + error.message());
    else
      state.created = dir;
  }
  return dir;
}

void SetDataDirectory(const std::filesystem::path& dir) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (dir.empty()) {
    state.explicitDir.reset();
    return;
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(dir, error);
  state.explicitDir = error ? dir : absolute;
}

std::string PersistentDataPath() {
  std::string path = DataDirectory().string();
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace askisi
