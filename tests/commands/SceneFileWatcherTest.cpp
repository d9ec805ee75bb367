// Live reload: the player loads the scene in play again when its file or a template it places
// (however deep) is saved, and only then.
#include "app/commands/SceneFileWatcher.h"

#include <fstream>

#include <gtest/gtest.h>

#include "app/commands/RescanningSceneSource.h"
#include "engine/core/Engine.h"
#include "engine/scenefile/ContentFolder.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

class SceneFileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("common/Screen.scene.json", R"({"scene": "Screen", "objects": [{"name": "Title"}]})");
    Write("common/Framed.scene.json",
          R"({"scene": "Framed", "objects": [{"name": "Frame", "children": [
            {"template": "common/Screen.scene.json"}]}]})");
    Write("Exercise.scene.json",
          R"({"scene": "Exercise", "objects": [{"template": "common/Framed.scene.json",
            "overrides": {"Frame": {"active": true}}}, {"name": "Own"}]})");
    Write("Other.scene.json", R"({"scene": "Other", "objects": [{"name": "Else"}]})");
  }
  // Writes the file and moves its time on, so that a save within the file system's time step shows.
  void Write(const std::string& rel, const std::string& text) {
    fs::path file = dir_.path() / rel;
    fs::create_directories(file.parent_path());
    bool existed = fs::exists(file);
    auto before = existed ? fs::last_write_time(file) : fs::file_time_type{};
    std::ofstream(file, std::ios::binary) << text;
    if (existed) fs::last_write_time(file, before + std::chrono::seconds(2));
  }
  testing::TempDir dir_;
};

TEST_F(SceneFileWatcherTest, WatchesTheSceneFileAndEveryTemplateItPlaces) {
  SceneFileWatcher w(std::chrono::milliseconds(0));
  w.Watch("Exercise", dir_.path() / "Exercise.scene.json", dir_.path());
  std::vector<fs::path> files = w.Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{dir_.path() / "Exercise.scene.json",
                                          dir_.path() / "common/Framed.scene.json",
                                          dir_.path() / "common/Screen.scene.json"}));
  EXPECT_FALSE(w.Changed());
  Write("Other.scene.json", R"({"scene": "Other", "objects": []})");  // not this scene's
  EXPECT_FALSE(w.Changed());
  Write("common/Screen.scene.json", R"({"scene": "Screen", "objects": [{"name": "Title2"}]})");
  EXPECT_TRUE(w.Changed());
  EXPECT_FALSE(w.Changed());  // once per save
  fs::remove(dir_.path() / "common/Framed.scene.json");
  EXPECT_TRUE(w.Changed());
}

TEST_F(SceneFileWatcherTest, ASavedTemplateReloadsTheSceneInPlay) {
  ContentFolder folder(dir_.path());
  RescanningSceneSource source(folder);
  Engine engine;
  engine.SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("Exercise", &error)) << error;
  source.Watcher().SetInterval(std::chrono::milliseconds(0));
  ReloadWhenSaved(engine);  // the first look takes the files' times
  engine.Step(1.0f / 60);
  EXPECT_EQ(engine.ActiveScene().Roots()[0]->Children()[0]->name, "Title");

  Write("common/Screen.scene.json", R"({"scene": "Screen", "objects": [{"name": "Heading"}]})");
  ReloadWhenSaved(engine);
  engine.Step(1.0f / 60);
  ASSERT_EQ(engine.SceneName(), "Exercise");
  EXPECT_EQ(engine.ActiveScene().Roots()[0]->Children()[0]->name, "Heading");

  // Another scene in play is watched instead: a save of the exercise's template leaves it be.
  ASSERT_TRUE(engine.LoadSceneNow("Other", &error)) << error;
  ReloadWhenSaved(engine);
  Write("common/Screen.scene.json", R"({"scene": "Screen", "objects": [{"name": "Again"}]})");
  SceneObject* before = engine.ActiveScene().Roots()[0];
  ReloadWhenSaved(engine);
  engine.Step(1.0f / 60);
  EXPECT_EQ(engine.ActiveScene().Roots()[0], before);
}

}  // namespace
}  // namespace askisi
