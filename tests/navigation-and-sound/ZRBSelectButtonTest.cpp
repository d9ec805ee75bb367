// ZRBSelectButton: the menu's button is selected when the menu shows, kept when forced, and the
// earlier selection can be given back.
#include "game/matching/ZRBSelectButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/navigation-and-sound/ServicesFixture.h"

namespace services_test {
namespace {

using askisi::EventSystem;
using askisi::SceneObject;
using Zorbel::ZRBSelectButton;

// The scene has a button outside the menu, Pair0, and a hidden Menu whose ZRBSelectButton points
// at its child Play. Tests show the menu with SetActive and then read the selection from the
// EventSystem. The raw pointers belong to the scene loaded last, so ShowMenuWithPairSelected sets
// them again after each load.
class ZRBSelectButtonTest : public ServicesTest {
 protected:
  ZRBSelectButtonTest() {
    // The builder runs at each load and reads the flags through this, so a test must set
    // withEvents and forceSelect before Start.
    scenes.Define("Game", [this](askisi::Scene& s) {
      if (withEvents) Root(s, "EventSystem")->AddComponent<EventSystem>();
      Root(s, "Pair0")->AddComponent<askisi::Button>();
      SceneObject* menu = Root(s, "Menu");
      // The menu starts hidden, so a test can choose what is selected before the menu first shows.
      menu->SetActive(false);
      auto* play = s.Adopt(std::make_unique<SceneObject>("Play"), menu);
      play->AddComponent<askisi::Button>();
      auto* keeper = menu->AddComponent<ZRBSelectButton>();
      keeper->selectedButton = play;
      keeper->forceSelect = forceSelect;
    });
  }
  void ShowMenuWithPairSelected() {
    Start("Game");
    pair = engine.Find("Pair0");
    // Pair0 has to be selected before the menu is activated, because activation is the moment when
    // the earlier selection is recorded.
    EventSystem::Current()->SetSelected(pair);
    engine.Find("Menu", true)->SetActive(true);
    keeper = Find<ZRBSelectButton>("Menu");
    play = engine.Find("Menu/Play");
  }
  // Needs a scene with an EventSystem; the test without one asks EventSystem::Current() directly.
  SceneObject* Selected() { return EventSystem::Current()->Selected(); }

  bool withEvents = true;
  bool forceSelect = false;
  SceneObject* pair = nullptr;
  SceneObject* play = nullptr;
  ZRBSelectButton* keeper = nullptr;
};

TEST_F(ZRBSelectButtonTest, ShowingTheMenuSelectsItsButtonAndRecordsThePairButton) {
  ShowMenuWithPairSelected();
  EXPECT_EQ(Selected(), play);
  EXPECT_EQ(keeper->previousButton.get(), pair);
  keeper->RevertSelection();
  EXPECT_EQ(Selected(), pair);
}

TEST_F(ZRBSelectButtonTest, ALostSelectionComesBackNextFrameOnlyWhenForced) {
  for (bool forced : {true, false}) {
    SCOPED_TRACE(forced ? "forceSelect" : "not forced");
    forceSelect = forced;
    ShowMenuWithPairSelected();
    engine.Step(0.05f);
    EventSystem::Current()->SetSelected(nullptr);
    engine.Step(0.05f);
    // When forced, the cleared selection is Play again after one frame; when not forced, it stays
    // null.
    EXPECT_EQ(Selected(), forced ? play : nullptr);
    // Another selection is not taken away, forced or not.
    EventSystem::Current()->SetSelected(pair);
    engine.Step(0.05f);
    EXPECT_EQ(Selected(), pair);
  }
}

TEST_F(ZRBSelectButtonTest, ShowingTheMenuAgainRecordsTheSelectionOfThatLaterMoment) {
  Start("Game");
  SceneObject* menu = engine.Find("Menu", true);
  menu->SetActive(true);
  keeper = Find<ZRBSelectButton>("Menu");
  EXPECT_EQ(keeper->previousButton.get(), nullptr);
  menu->SetActive(false);  // hiding restores nothing
  // Play is still selected after hiding. Without the explicit choice of Pair0 that follows, the
  // second showing would find Play as the earlier selection.
  EXPECT_EQ(Selected(), engine.Find("Menu/Play", true));
  EventSystem::Current()->SetSelected(engine.Find("Pair0"));
  menu->SetActive(true);
  EXPECT_EQ(keeper->previousButton.get(), engine.Find("Pair0"));
  // Given back when nothing was selected before, the selection is cleared.
  keeper->previousButton = nullptr;
  keeper->RevertSelection();
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(ZRBSelectButtonTest, WithoutAnEventSystemNothingHappens) {
  withEvents = false;
  // Forcing is on so that the frame stepped below also covers the reselection with no EventSystem
  // present.
  forceSelect = true;
  Start("Game");
  engine.Find("Menu", true)->SetActive(true);
  engine.Step(0.05f);
  Find<ZRBSelectButton>("Menu")->RevertSelection();
  EXPECT_EQ(EventSystem::Current(), nullptr);
  EXPECT_EQ(Find<ZRBSelectButton>("Menu")->previousButton.get(), nullptr);
  EXPECT_EQ(askisi::Log::Entries().size(), 0u);
}

}  // namespace
}  // namespace services_test
