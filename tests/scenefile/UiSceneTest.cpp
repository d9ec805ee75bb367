// A UI scene as a teacher writes it, played through InstallContent: the UI kit's types, a picture,
// a button wired to show a panel, and the frame loop running on the loaded scene.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/scenefile/StateDump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// Event targets are full paths from the root, so the two objects called "Text" stay distinct
// through their parents. The first event calls an operation of the object itself, the second one
// of a component on it. Feedback starts inactive, so that the click has something to change.
const char* kMenu = R"({
  "scene": "CS_StartMenu",
  "objects": [
    { "name": "Canvas",
      "rect": { "anchors": [0, 0, 1, 1], "pivot": [0.5, 0.5], "position": [0, 0], "size": [0, 0] },
      "components": [ { "type": "Canvas", "renderMode": "overlay" } ],
      "children": [
        { "name": "PlayButton", "tag": "Untagged", "active": true,
          "rect": { "anchors": [0.5, 0.5, 0.5, 0.5], "position": [0, -40], "size": [320, 64] },
          "components": [
            { "type": "Image", "picture": "ui/button.png", "color": "#FFFFFF" },
            { "type": "Button",
              "onClick": [ { "target": "Canvas/Feedback", "call": "SceneObject.SetActive", "arg": true },
                           { "target": "Canvas/Feedback/Text", "call": "SceneTest.Target.Hit" } ] }
          ],
          "children": [ { "name": "Text", "components": [ { "type": "TextLabel", "text": "Παίξε" } ] } ] },
        { "name": "Feedback", "active": false,
          "children": [ { "name": "Text", "components": [ { "type": "TextLabel", "text": "Σωστό!" },
                                                        { "type": "SceneTest.Target" } ] } ] }
      ] }
  ]
})";

TEST(UiSceneTest, ATeachersMenuLoadsAndItsButtonIsWired) {
  scenetest::RegisterSceneTestTypes();
  Log::Clear();
  testing::TempDir dir;
  fs::create_directories(dir.path() / "menu");
  fs::create_directories(dir.path() / "ui");
  // The file is called Start but its scene CS_StartMenu, and the engine below finds it by the
  // scene's name. The file also lies in menu/ while its picture path starts at ui/, so asset paths
  // count from the content folder and not from the scene file.
  std::ofstream(dir.path() / "menu/Start.scene.json") << kMenu;
  fs::copy_file(scenetest::DataDir() / "good/pictures/apple.png", dir.path() / "ui/button.png");

  Engine engine;
  // Keep the returned folder while the engine runs: the engine's scene source and the current
  // AssetResolver are both this same object.
  auto folder = InstallContent(engine, dir.path());
  EXPECT_EQ(engine.GetSceneSource(), folder.get());
  EXPECT_EQ(AssetResolver::Current(), folder.get());
  ASSERT_TRUE(engine.SceneExists("CS_StartMenu"));
  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow("CS_StartMenu", &error)) << error;

  SceneObject* play = engine.FindByPath("Canvas/PlayButton");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->GetUiRect()->sizeDelta, (Vec2{320, 64}));
  EXPECT_EQ(engine.FindByPath("Canvas")->GetComponent<Canvas>()->renderMode, RenderMode::overlay);
  auto* image = play->GetComponent<Image>();
  ASSERT_TRUE(image && image->picture);
  // The name comes from the copied file, button.png, without its extension; the width of 4 is that
  // of the apple picture it was copied from.
  EXPECT_EQ(image->picture->name, "button");
  EXPECT_EQ(image->picture->width, 4);
  EXPECT_EQ(engine.FindByPath("Canvas/PlayButton/Text")->GetComponent<TextLabel>()->text, "Παίξε");

  SceneObject* feedback = engine.FindByPath("Canvas/Feedback");
  // FindByPath finds inactive objects too, or the hidden panel could not be reached here.
  EXPECT_FALSE(feedback->ActiveSelf());
  engine.Step(1.0f / 60);
  // Click() runs the wired events directly, with no pointer input. Both must run once: the panel
  // turns active and the Target inside it counts one hit.
  play->GetComponent<Button>()->Click();
  EXPECT_TRUE(feedback->ActiveSelf());
  EXPECT_EQ(engine.FindByPath("Canvas/Feedback/Text")->GetComponent<scenetest::Target>()->hits, 1);
  // A further frame runs with the panel showing. The log was cleared at the start, so the count
  // below covers loading, the click and both frames.
  engine.Step(1.0f / 60);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);

  Json d = DumpState(engine);
  // The dump gives the call back in the form the scene file used.
  EXPECT_EQ(d["objects"][0]["children"][0]["components"]["Button"]["onClick"][0]["call"],
            "SceneObject.SetActive");
  EXPECT_EQ(d["objects"][0]["children"][0]["components"]["Image"]["picture"]["name"], "button");
}

}  // namespace
}  // namespace askisi
