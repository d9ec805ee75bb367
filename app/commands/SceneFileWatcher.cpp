// Watching a scene's files: the templates are found the way the loader finds them, by the
// "template" entries of every objects and children list.
#include "app/commands/SceneFileWatcher.h"

#include <algorithm>

#include "app/commands/RescanningSceneSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"
#include "engine/storage/TextFile.h"

namespace askisi {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxWatchedFileBytes = 16 << 20;

void TemplatesOf(const Json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
    for (const auto& [key, value] : j.items())
      TemplatesOf(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j)
      TemplatesOf(value, out);
  }
}

}  // namespace

SceneFileWatcher::Stamp SceneFileWatcher::StampOf(const fs::path& file) {
  std::error_code ec;
  Stamp s;
  s.time = fs::last_write_time(file, ec);
  if (ec) return {};
  s.size = fs::file_size(file, ec);
  if (ec) return {};
  s.exists = true;
  return s;
}

void SceneFileWatcher::Watch(const std::string& name, const fs::path& file, const fs::path& root) {
  scene_ = name;
  file_ = file;
  root_ = root;
  files_.clear();
  stamps_.clear();
  found_ = false;
}

// The files are read when first looked at, so that a load that is never watched (a scenario run)
// costs nothing more.
void SceneFileWatcher::Find() {
  found_ = true;
  if (file_.empty()) return;
  std::vector<fs::path> todo = {file_};
  while (!todo.empty()) {
    fs::path f = todo.back();
    todo.pop_back();
    if (std::find(files_.begin(), files_.end(), f) != files_.end()) continue;  // placed twice, or a cycle
    files_.push_back(f);
    stamps_.push_back(StampOf(f));
    try {
      std::vector<std::string> templates;
      TemplatesOf(Json::parse(ReadAllText(f.string(), kMaxWatchedFileBytes)), templates);
      for (const std::string& t : templates)
        todo.push_back(root_ / t);
    } catch (const std::exception&) {
      // Unreadable or not JSON: watched alone; the loader says what is wrong with it.
    }
  }
}

bool SceneFileWatcher::Changed() {
  if (!found_) Find();
  auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < interval_) return false;
  lastLook_ = now;
  bool changed = false;
  for (size_t i = 0; i < files_.size(); ++i)
    if (Stamp s = StampOf(files_[i]); !(s == stamps_[i])) {
      stamps_[i] = s;
      changed = true;
    }
  return changed;
}

void ReloadWhenSaved(Engine& engine) {
  auto* source = dynamic_cast<RescanningSceneSource*>(engine.GetSceneSource());
  if (!source) return;
  SceneFileWatcher& watcher = source->Watcher();
  if (watcher.Scene() == engine.SceneName() && watcher.Changed()) engine.ReloadScene();
}

}  // namespace askisi
