// Finding the desktop's download folder the way the XDG user-directories convention writes it (one
// KEY="VALUE" line a folder, $HOME at its start).
#include "engine/storage/DownloadFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace askisi {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string WithHome(std::string path, const std::string& home) {
  if (path.rfind("$HOME", 0) == 0) path = home + path.substr(5);
  return path;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && path[0] == '/' && std::filesystem::is_directory(path, ec);
}

std::string WithoutEndSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The value of XDG_DOWNLOAD_DIR in a user-dirs.dirs text, quotes removed ("" when absent).
std::string UserDirsValue(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  const std::string key = "XDG_DOWNLOAD_DIR=";
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
      value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

}  // namespace

std::filesystem::path DownloadFolderFrom(const std::string& home, const std::string& fromEnvironment,
                                         const std::string& userDirs) {
  for (const std::string& candidate :
       {WithHome(fromEnvironment, home), WithHome(UserDirsValue(userDirs), home),
        home.empty() ? std::string() : home + "/Downloads"}) {
    // user-dirs.dirs names $HOME itself when the folder is switched off: that is no download folder.
    if (IsFolder(candidate) && WithoutEndSlash(candidate) != WithoutEndSlash(home))
      return WithoutEndSlash(candidate);
  }
  return {};
}

std::filesystem::path UserDownloadFolder() {
  const std::string home = Env("HOME");
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  std::string userDirs;
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    userDirs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return DownloadFolderFrom(home, Env("XDG_DOWNLOAD_DIR"), userDirs);
}

}  // namespace askisi
