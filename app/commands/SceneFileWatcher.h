// SceneFileWatcher: the files a scene was built from (its scene file and every template it places,
// nested) with their modification times and sizes, so that the player can load the scene again
// when one of them is saved.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace askisi {

class Engine;

class SceneFileWatcher {
 public:
  // `interval`: Changed() looks at the files at most this often (it is asked every frame).
  explicit SceneFileWatcher(std::chrono::milliseconds interval = std::chrono::milliseconds(500))
      : interval_(interval) {}

  // Watches scene `name` from now on: `file`, and the templates it places, found by reading it
  // (paths inside `root`). A file that does not parse is watched alone.
  void Watch(const std::string& name, const std::filesystem::path& file, const std::filesystem::path& root);
  // True once for each save of a watched file (its time or size changed, or it came or went).
  bool Changed();

  void SetInterval(std::chrono::milliseconds interval) { interval_ = interval; }
  const std::string& Scene() const { return scene_; }
  // The watched files: the scene's file first, then its templates.
  const std::vector<std::filesystem::path>& Files() {
    if (!found_) Find();
    return files_;
  }

 private:
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::filesystem::path& file);
  void Find();

  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point lastLook_{};
  std::string scene_;
  std::filesystem::path file_, root_;
  bool found_ = true;  // nothing to find before the first Watch
  std::vector<std::filesystem::path> files_;
  std::vector<Stamp> stamps_;
};

// For the player's frame hook: loads the current scene again when a file it was built from has
// been saved (the engine's scene source is a RescanningSceneSource, which watches what it built).
void ReloadWhenSaved(Engine& engine);

}  // namespace askisi
