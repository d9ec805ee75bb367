// A teacher edits scene files while the game runs (as `askisi play` sets it up): a saved file is
// read again when its scene is next loaded, and a file added meanwhile is found when a button
// asks for its scene.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/RunnerSession.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/TextLabel.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// A page with a title and a button that loads `next` through the game's own level loader.
std::string Page(const std::string& scene, const std::string& title, const std::string& next) {
  return R"({ "scene": ")" + scene + R"(", "objects": [
  { "name": "EventSystem", "components": [ { "type": "EventSystem" } ] },
  { "name": "Canvas", "rect": { "anchors": [0, 0, 1, 1], "size": [0, 0] },
    "components": [ { "type": "Canvas", "renderMode": "overlay", "referenceSize": [1280, 720] } ],
    "children": [
      { "name": "Title", "rect": { "anchors": [0.5, 1, 0.5, 1], "position": [0, -60], "size": [800, 80] },
        "components": [ { "type": "TextLabel", "text": ")" +
         title + R"(" } ] },
      { "name": "Go", "rect": { "size": [320, 96] },
        "components": [
          { "type": "Image" },
          { "type": "Button", "onClick": [ { "target": "Canvas/Go", "call": "Zorbel.ZRBLoadLevel.LoadLevel" } ] },
          { "type": "Zorbel.ZRBLoadLevel", "levelName": ")" +
         next + R"(", "loadDelay": 0.1 } ] } ] } ] })";
}

class SceneReload : public ::testing::Test {
 protected:
  void SetUp() override {
    previousData_ = DataDirectory();
    fs::create_directories(dir_.path() / "content/menu");
    Write("menu/Start.scene.json", Page("Start", "Καλημέρα", "Start"));
    SessionOptions o;
    o.content = (dir_.path() / "content").string();
    o.start = "Start";
    o.data = (dir_.path() / "data").string();
    std::string error;
    ASSERT_TRUE(session_.Open(o, error)) << error;
    ASSERT_TRUE(session_.LoadStart(error)) << error;
  }
  void TearDown() override { SetDataDirectory(previousData_); }

  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_.path() / "content" / rel) << text;
  }
  // Clicks the page's button and lets its delayed load happen, as a learner would.
  void ClickGo() {
    ParsedScript s = ParseScript("click Canvas/Go\nseconds 0.3\n");
    ASSERT_TRUE(s.ok);
    std::ostringstream out;
    ASSERT_EQ(ScriptRunner(session_.GetEngine(), "reload", out, out).Run(s.commands), 0) << out.str();
  }
  std::string Title() {
    SceneObject* o = session_.GetEngine().FindByPath("Canvas/Title");
    return o && o->GetComponent<TextLabel>() ? o->GetComponent<TextLabel>()->text : "(no title)";
  }

  testing::TempDir dir_;
  fs::path previousData_;
  RunnerSession session_;
};

TEST_F(SceneReload, ASavedSceneFileShowsAtTheScenesNextLoad) {
  EXPECT_EQ(Title(), "Καλημέρα");
  Write("menu/Start.scene.json", Page("Start", "Καλησπέρα", "Start"));
  EXPECT_EQ(Title(), "Καλημέρα") << "the scene in play stays as it was loaded";
  ClickGo();
  EXPECT_EQ(session_.GetEngine().SceneName(), "Start");
  EXPECT_EQ(Title(), "Καλησπέρα");
}

TEST_F(SceneReload, ASceneFileAddedWhilePlayingIsFoundWhenAButtonAsksForIt) {
  // The page is saved with its button pointing at a scene that does not exist yet; a click on it
  // leaves the game where it is. Then the teacher adds the scene's file.
  Write("menu/Start.scene.json", Page("Start", "Καλημέρα", "Later"));
  ClickGo();
  Log::Clear();
  ClickGo();
  EXPECT_EQ(session_.GetEngine().SceneName(), "Start");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "there is no scene named 'Later'"));
  fs::create_directories(dir_.path() / "content/new");
  Write("new/Later.scene.json", Page("Later", "Αργότερα", "Start"));
  Log::Clear();
  ClickGo();
  EXPECT_EQ(session_.GetEngine().SceneName(), "Later");
  EXPECT_EQ(Title(), "Αργότερα");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace askisi
