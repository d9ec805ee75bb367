// UIManager: the count up to its limit and the button after it, the label across a scene change,
// and SaveData.
#include "game/records/UIManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

// Drives a UIManager inside a small scene and checks what a player would see. InstallCounter
// builds a UI object with a label and a button as children and hands both to the manager; the
// helpers then look everything up again by scene path. The count is the static UIManager::counter,
// shared by managers and kept across scenes, so the tests need it to be 0 when they begin.
class UIManagerTest : public RecordsTest {
 protected:
  void InstallCounter() {
    Install([](askisi::Scene& s) {
      askisi::SceneObject* ui = Add(s, "UI");
      auto* label = Add(s, "Count", ui)->AddComponent<askisi::TextLabel>();
      // A text no count can produce, so the "0" expected after the install must have come from the
      // manager.
      label->text = "?";
      auto* button = Add(s, "Wrong", ui)->AddComponent<askisi::Button>();
      auto* manager = ui->AddComponent<UIManager>();
      manager->txt_counter = label;
      manager->btn_counterComponent = button;
    });
  }
  UIManager& Manager() { return *engine.Find("UI")->GetComponent<UIManager>(); }
  std::string Label() { return engine.Find("UI/Count")->GetComponent<askisi::TextLabel>()->text; }
  bool Interactable() { return engine.Find("UI/Wrong")->GetComponent<askisi::Button>()->interactable; }
};

TEST_F(UIManagerTest, TheCountReaches100WithTheButtonStillOnAndTheNextCallTurnsTheButtonOff) {
  InstallCounter();
  EXPECT_EQ(Label(), "0");
  Manager().IncreaseCounter();
  EXPECT_EQ(UIManager::counter, 1);
  EXPECT_EQ(Label(), "1");

  // Setting the static count directly skips to the edge: 99 becomes 100 with the button still on,
  // and one more call leaves 100 and turns it off.
  UIManager::counter = 99;
  Manager().IncreaseCounter();
  EXPECT_EQ(UIManager::counter, 100);
  EXPECT_EQ(Label(), "100");
  EXPECT_TRUE(Interactable());

  Manager().IncreaseCounter();
  EXPECT_EQ(UIManager::counter, 100);
  EXPECT_EQ(Label(), "100");
  EXPECT_FALSE(Interactable());
}

TEST_F(UIManagerTest, TheCountOutlivesASceneChangeAndANewManagerShowsItAtStart) {
  InstallCounter();
  Manager().IncreaseCounter();
  Manager().IncreaseCounter();
  // The new label starts at "?" again, so "2" shows that the new manager read the kept count.
  InstallCounter();
  EXPECT_EQ(UIManager::counter, 2);
  EXPECT_EQ(Label(), "2");
}

TEST_F(UIManagerTest, SaveDataWritesTheTestPreference) {
  InstallCounter();
  Manager().SaveData();
  EXPECT_EQ(store.GetString("test", "?"), "test");
}

}  // namespace
}  // namespace records_test
