// RunnerSession: a headless engine set up the way `askisi run`, `shot` and `play` start one:
// registered types, data directory, preference store, seed, screen size, content folder and UI.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace askisi {

class PreferenceStore;
class ContentFolder;
class RescanningSceneSource;

struct SessionOptions {
  std::string content;  // the content folder
  std::string start;    // the scene to load first
  std::string data;     // the data directory ("" = the default)
  std::optional<uint64_t> seed;
  int width = 1280, height = 720;
  std::string lrs, lrsNetrc;  // the learning record store (see CommandLine)
  int mastery = 80;
  bool reducedMotion = false;  // askisi::Motion for the whole session
};

class RunnerSession {
 public:
  RunnerSession();
  ~RunnerSession();
  RunnerSession(const RunnerSession&) = delete;
  RunnerSession& operator=(const RunnerSession&) = delete;

  // Everything but the start scene. False with `error` when the preference store cannot open.
  bool Open(const SessionOptions& options, std::string& error);
  // Loads the start scene at once; false with `error` (every problem of the scene) on failure.
  bool LoadStart(std::string& error);

  // Empty, or what the player must be told about the preference store once (a broken store moved
  // aside, or progress not kept because the data folder cannot be written).
  const std::string& StartupWarning() const;

  Engine& GetEngine() { return *engine_; }
  ContentFolder& Content() { return *content_; }

 private:
  SessionOptions options_;
  // Declared so that they go in reverse: the content folder (which unhooks itself from the
  // engine), then the engine (whose components may still write preferences), then the store.
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ContentFolder> content_;
  // The engine's scene source: the folder above, indexed again when a scene name is not found.
  std::unique_ptr<RescanningSceneSource> scenes_;
};

}  // namespace askisi
