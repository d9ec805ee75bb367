// The content checker's scene checks as the player meets them: `askisi play` (with a stand-in
// window) loads scenes with warnings and with errors from a small content folder, written here.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/AskisiApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/MessageOverlay.h"
#include "tests/storage/TempDir.h"

namespace {

using askisi::Engine;
using askisi::MessageOverlay;

// A scene of one canvas holding the objects given (JSON text of a "children" list).
std::string SceneWith(const std::string& name, const std::string& children) {
  return R"({"scene": ")" + name + R"(", "objects": [
  {"name": "Canvas", "rect": {"anchors": [0, 0, 1, 1], "size": [0, 0]},
   "components": [{"type": "Canvas"}], "children": [)" +
         children + "]}]}";
}

// A button that opens `levelName`.
std::string LoadButton(const std::string& levelName) {
  return R"({"name": "Go", "rect": {"size": [200, 80]}, "components": [
    {"type": "Image"},
    {"type": "Button", "onClick": [{"target": "Canvas/Go", "call": "Zorbel.ZRBLoadLevel.LoadLevel"}]},
    {"type": "Zorbel.ZRBLoadLevel", "levelName": ")" +
         levelName + R"("}]})";
}

class SceneLoadChecks : public ::testing::Test {
 protected:
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(dir_ / ("content/" + file)) << text;
  }

  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "content");
    Write("Menu.scene.json", SceneWith("Menu", LoadButton("Exercise")));
    Write("Exercise.scene.json", SceneWith("Exercise", LoadButton("Menu")));
    // Warnings: a page number (internal state) set by the file, a spoken text without its clip, a
    // menu button naming no scene, a button that clicks itself.
    Write("Warned.scene.json", SceneWith("Warned", R"(
      {"name": "Pages", "rect": {"size": [200, 80]}, "components": [{"type": "PagedGroup", "page": 2}]},
      {"name": "Hello", "rect": {"size": [200, 80]},
       "components": [{"type": "TextLabel", "text": "Καλημέρα"}, {"type": "Zorbel.SpeakText", "text": "Καλημέρα"}]})"));
    Write("Misnamed.scene.json", SceneWith("Misnamed", LoadButton("Exercize")));
    Write("SelfWired.scene.json", SceneWith("SelfWired", R"(
      {"name": "Loop", "rect": {"size": [200, 80]}, "components": [
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Loop", "call": "Button.Click"}]}]})"));
    // An error: a field the type does not have.
    Write("Broken.scene.json", SceneWith("Broken", R"(
      {"name": "Go", "rect": {"size": [200, 80]}, "components": [
        {"type": "Zorbel.ZRBLoadLevel", "levelNam": "Menu"}]})"));
    // A button naming a scene whose file is written while the game runs.
    Write("Ahead.scene.json", SceneWith("Ahead", LoadButton("Later")));
  }

  // Runs `askisi play` with the start scene; `window` stands in for the window's frame loop.
  int Play(const std::string& start, const std::function<void(Engine&)>& window) {
    askisi::Backends backends;
    backends.play = [&](Engine& engine, const askisi::CommandLine&, std::string&) {
      window(engine);
      return 0;
    };
    std::ostringstream out;
    int code = askisi::RunAskisi(
        {"play", "--content", (dir_ / "content"), "--start", start, "--data", dir_ / "data"}, backends, out,
        err_);
    askisi::Log::SetEcho(false);
    return code;
  }

  // The overlay's message now: "title: text", or "" when none shows.
  static std::string Shown(Engine& engine) {
    MessageOverlay* overlay = MessageOverlay::Find(engine);
    return overlay && !overlay->title.empty() ? overlay->title + ": " + overlay->text : "";
  }

  static bool Logged(askisi::LogLevel level, const std::string& text) {
    return askisi::Log::Contains(level, text);
  }

  askisi::testing::TempDir dir_;
  std::ostringstream err_;
};

// A warning is for the teacher (`askisi check`, the log): the child's screen shows no panel.
TEST_F(SceneLoadChecks, WarningsLetTheSceneLoadAndAreLoggedButNotShown) {
  struct Case {
    const char* scene;
    std::vector<const char*> says;
  };
  const std::vector<Case> cases = {
      {"Warned", {"field 'page'", "no voice clip"}},
      {"Misnamed", {"'Exercize' names no scene of the content folder (did you mean `Exercise`?)"}},
      {"SelfWired", {"Button.Click on its own object runs this list again without end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // As the start scene and as a scene loaded from another.
    std::string atStart, later, scene;
    ASSERT_EQ(Play(c.scene, [&](Engine& engine) { atStart = Shown(engine); }), 0) << err_.str();
    ASSERT_EQ(Play("Menu",
                   [&](Engine& engine) {
                     EXPECT_EQ(Shown(engine), "") << "a clean scene shows nothing";
                     EXPECT_TRUE(engine.LoadSceneNow(c.scene));
                     later = Shown(engine);
                     scene = engine.ActiveScene().name;
                   }),
              0)
        << err_.str();
    EXPECT_EQ(scene, c.scene);
    for (const std::string& shown : {atStart, later}) {
      EXPECT_EQ(shown, "") << "a warning panel over the screen";
    }
    for (const char* text : c.says)
      EXPECT_TRUE(Logged(askisi::LogLevel::Warning, text)) << text;
    EXPECT_FALSE(Logged(askisi::LogLevel::Error, "")) << "warnings only";
  }
}

TEST_F(SceneLoadChecks, ErrorsStopTheLoadAndShowWhy) {
  std::string shown, scene;
  ASSERT_EQ(Play("Menu",
                 [&](Engine& engine) {
                   EXPECT_FALSE(engine.LoadSceneNow("Broken"));
                   shown = Shown(engine);
                   scene = engine.ActiveScene().name;
                 }),
            0)
      << err_.str();
  EXPECT_EQ(scene, "Menu") << "the scene in play stays";
  EXPECT_NE(shown.find("Η σκηνή «Broken» δεν φορτώνει"), std::string::npos) << shown;
  EXPECT_NE(shown.find("unknown field 'levelNam'"), std::string::npos) << shown;
  EXPECT_NE(shown.find("did you mean `levelName`?"), std::string::npos) << shown;
  EXPECT_TRUE(Logged(askisi::LogLevel::Error, "unknown field 'levelNam'"));
  // As the start scene the player does not start, and says why.
  err_.str("");
  EXPECT_EQ(Play("Broken", [](Engine&) { ADD_FAILURE() << "no window for a start scene that fails"; }), 2);
  EXPECT_NE(err_.str().find("cannot load the start scene 'Broken'"), std::string::npos) << err_.str();
}

TEST_F(SceneLoadChecks, ASceneFileAddedWhileTheGameRunsCountsForTheSceneNames) {
  bool warnedBefore = false, warnedAfter = true;
  ASSERT_EQ(Play("Menu",
                 [&](Engine& engine) {
                   ASSERT_TRUE(engine.LoadSceneNow("Ahead"));
                   warnedBefore = Logged(askisi::LogLevel::Warning, "'Later' names no scene");
                   Write("Later.scene.json", SceneWith("Later", ""));
                   askisi::Log::Clear();
                   ASSERT_TRUE(engine.LoadSceneNow("Ahead"));
                   warnedAfter = Logged(askisi::LogLevel::Warning, "'Later' names no scene");
                 }),
            0)
      << err_.str();
  EXPECT_TRUE(warnedBefore) << "Later is not there yet";
  EXPECT_FALSE(warnedAfter) << "the folder is looked at again for a name it does not know";
}

}  // namespace
