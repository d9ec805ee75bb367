// The message overlay: a failed scene load shown over the screen in play (an unknown name, a
// broken or empty file reported as that file's problem), queued messages, closing by button and
// keys, the backdrop taking the pointer, and the overlay surviving loads.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentFolder.h"
#include "engine/ui/MessageOverlay.h"
#include "game/GameTypes.h"
#include "game/matching/ZRBLoadLevel.h"
#include "tests/storage/TempDir.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

class MessageOverlayTest : public ui_test::UiTest {
 protected:
  MessageOverlayTest() {
    Write("menu/Menu.scene.json", R"({ "scene": "Menu", "objects": [ { "name": "Here" } ] })");
    Write("menu/Empty.scene.json", "");
    Write("menu/Broken.scene.json", "{ \"scene\": \"Broken\", \"objects\": [ { \"name\": 3 } ] }");
    Write("menu/Torn.scene.json", "{ \"scene\": ");
    // The fixture has installed the UI already; the folder only becomes the scene source.
    content = std::make_unique<ContentFolder>(dir.path());
    engine.SetSceneSource(content.get());
    AssetResolver::SetCurrent(content.get());
    ShowLoadFailures(engine);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel) << text;
  }
  MessageOverlay* Overlay() { return MessageOverlay::Find(engine); }
  bool Shown() {
    MessageOverlay* o = Overlay();
    return o && o->Owner().ActiveSelf();
  }

  askisi::testing::TempDir dir;
  std::unique_ptr<ContentFolder> content;
};

TEST_F(MessageOverlayTest, AFailedLoadIsShownWithItsFilePlaceAndMessage) {
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  struct Case {
    const char* scene;
    std::string textStarts;  // the problem's file (and place) as the content folder names it
    const char* mentions;
  };
  const std::string root = dir.path().generic_string();
  const Case cases[] = {
      {"Nowhere", "there is no scene named 'Nowhere'", "Nowhere"},
      {"Empty", root + "/menu/Empty.scene.json:", "Empty.scene.json"},
      {"Torn", root + "/menu/Torn.scene.json:1:", "Torn.scene.json"},
      {"Broken", root + "/menu/Broken.scene.json", "name"},
  };
  for (const Case& c : cases) {
    engine.LoadScene(c.scene);
    Frame();
    ASSERT_TRUE(Shown()) << c.scene;
    MessageOverlay* o = Overlay();
    EXPECT_NE(o->title.find(c.scene), std::string::npos) << o->title;
    EXPECT_EQ(o->text.rfind(c.textStarts, 0), 0u) << c.scene << ": " << o->text;
    EXPECT_NE(o->text.find(c.mentions), std::string::npos) << o->text;
    EXPECT_EQ(o->text.find("there is no scene named") != std::string::npos, std::string(c.scene) == "Nowhere")
        << "a file that is there is not reported as missing: " << o->text;
    EXPECT_EQ(engine.SceneName(), "Menu") << "the scene in play stays";
    // What the player reads is what the panel shows.
    SceneObject* text = engine.FindByPath("MessageOverlay/Panel/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<TextLabel>()->text, o->text);
    o->Close();
    EXPECT_FALSE(Shown());
  }
}

// A menu button whose level names no scene refuses the load itself; the player still hears of it.
TEST_F(MessageOverlayTest, AButtonWhoseLevelNamesNoSceneIsShown) {
  RegisterAllTypes();  // the button's delayed load is called by its registered name
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  SceneObject* button = engine.CreateUiObject("Play");
  auto* load = button->AddComponent<Zorbel::ZRBLoadLevel>();
  load->levelName = "Nowhere";
  load->loadDelay = 0;
  engine.RunPendingStarts();
  load->LoadLevel();
  for (int i = 0; i < 3 && !Shown(); ++i)
    Frame();
  ASSERT_TRUE(Shown());
  EXPECT_NE(Overlay()->title.find("Nowhere"), std::string::npos);
  EXPECT_EQ(
      Overlay()->text,
      "scene 'Menu', object 'Play', component Zorbel.ZRBLoadLevel, field 'levelName': 'Nowhere' names no "
      "scene in the content folder");
  EXPECT_EQ(engine.SceneName(), "Menu");
}

TEST_F(MessageOverlayTest, MessagesQueueAndCloseByButtonEscapeOrEnterButNotByTheKeyThatOpenedThem) {
  Button* under = AddButton("Under", {640, 360}, {400, 300});
  engine.RunPendingStarts();
  Click({640, 360});
  ASSERT_EQ(clicked, "Under;");
  clicked.clear();
  // Escape held when the failure shows (it went down with what made it) closes nothing.
  engine.input.SetKey(Key::Escape, true);
  Frame();
  engine.LoadScene("Nowhere");
  Frame();
  engine.input.SetKey(Key::Escape, false);
  MessageOverlay::Show(engine, "Προσοχή", "Η πρόοδος δεν αποθηκεύεται.");
  Frame();
  ASSERT_TRUE(Shown());
  MessageOverlay* o = Overlay();
  EXPECT_NE(o->title.find("Nowhere"), std::string::npos);
  EXPECT_EQ(o->waiting, 1);
  // The backdrop covers the screen: a click meant for the button below reaches nothing.
  Click({640, 360});
  EXPECT_EQ(clicked, "");
  EXPECT_TRUE(Shown());
  Tap("Cancel");
  EXPECT_EQ(o->title, "Προσοχή") << "the next message";
  EXPECT_EQ(o->waiting, 0);
  // Its button closes it.
  SceneObject* close = engine.FindByPath("MessageOverlay/Panel/Close");
  ASSERT_NE(close, nullptr);
  Rect2 r = ScreenRectOf(*close->GetUiRect());
  Click({r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(o->title.empty());
  // Shown again later, Enter presses its close button (it holds the selection), not the scene's
  // button that had it; that one has the selection back afterwards.
  eventSystem->SetSelected(&under->Owner());
  MessageOverlay::Show(engine, "Ένα", "δύο");
  Frame();
  EXPECT_EQ(SelectedName(), "Close");
  Tap("Submit");
  EXPECT_FALSE(Shown());
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(SelectedName(), "Under");
  // A successful load keeps a message that is showing.
  MessageOverlay::Show(engine, "Τρία", "τέσσερα");
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));
  Frame();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(o->title, "Τρία");
}

}  // namespace
