// A test bed for the exercise records: scenes built in code and installed whole (so every setting
// is in place before the creation steps run), a fresh data directory, an in-memory preference
// store, a fixed clock for the records' date-time text, and the shared values back at their
// start-of-run state.
#pragma once
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/records/SaveStuff.h"
#include "game/records/UIManager.h"
#include "tests/storage/TempDir.h"

namespace records_test {

// An object of a scene under construction, under `parent` (nullptr: a root).
inline askisi::SceneObject* Add(askisi::Scene& s, const std::string& name,
                                askisi::SceneObject* parent = nullptr, bool uiRect = true) {
  return s.Adopt(std::make_unique<askisi::SceneObject>(name, uiRect), parent);
}

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() {
    RegisterAllTypes();
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::SetDataDirectory(data.path());
    askisi::SetNowFunction([this] { return now; });
    askisi::Log::Clear();
    SaveStuff::tutorialText.clear();
    UIManager::counter = 0;
  }
  ~RecordsTest() override {
    askisi::SetNowFunction({});
    askisi::SetDataDirectory({});
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }

  // Installs a scene built by `build`: creation, enable and start steps run here.
  void Install(const std::function<void(askisi::Scene&)>& build, const std::string& name = "Test") {
    auto scene = std::make_unique<askisi::Scene>(name);
    build(*scene);
    engine.InstallScene(std::move(scene));
  }
  // Frames of 1/20 s of real time.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
      engine.Step(0.05f);
  }
  std::string PathOf(const std::string& fileName) const { return askisi::PersistentDataPath() + fileName; }
  std::string Bytes(const std::string& fileName) const {
    // Read whole through the stream buffer: the kill test reads growing logs of megabytes hundreds
    // of times, which a character-at-a-time read makes minutes long in the sanitizer build.
    std::ifstream in(PathOf(fileName), std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return bytes.str();
  }
  std::string DateTime() const { return askisi::FormatDateTime(now); }

  // 2026-03-14 09:26:53 UTC: any fixed moment will do; the record holds its text form.
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point(std::chrono::seconds(1773480413));
  askisi::testing::TempDir data;
  askisi::PreferenceStore store;
  askisi::Engine engine;
};

}  // namespace records_test
