// Keyboard and controller navigation between selectables, key repeat, and Submit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

class NavigationTest : public ui_test::UiTest {
 protected:
  //   A   B   C       F      (y 500; C cannot be selected; F at x 800, y 480)
  //   D   E                  (y 300)
  void BuildGrid() {
    AddButton("A", {200, 500});
    AddButton("B", {400, 500});
    AddButton("C", {600, 500})->interactable = false;
    AddButton("D", {200, 300});
    AddButton("E", {400, 300});
    AddButton("F", {800, 480});
    engine.RunPendingStarts();
  }
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestSelectableThatWay) {
  BuildGrid();
  struct Step {
    const char* key;
    const char* expected;
  };
  // From nothing selected, the first move selects the first selectable.
  const std::vector<Step> steps = {
      {"RightArrow", "A"}, {"RightArrow", "B"},
      {"RightArrow", "F"},                      // C cannot be selected; F is the only one further right
      {"LeftArrow", "B"},                       // B and E are as far to the left; B is in line
      {"RightArrow", "F"}, {"DownArrow", "E"},  // the only one lower that is nearest in line
      {"UpArrow", "B"},    {"LeftArrow", "A"},
      {"DownArrow", "D"},  {"DownArrow", "D"},  // nothing below: the selection stays
      {"D", "E"},                               // the letter keys feed the same axes
      {"PadUp", "B"},
  };
  for (const Step& s : steps) {
    Tap(s.key);
    EXPECT_EQ(SelectedName(), s.expected) << "after " << s.key;
  }
}

TEST_F(NavigationTest, HiddenButtonsAreSkippedAndStickAxesCount) {
  for (int i = 0; i < 4; ++i)
    AddButton("X" + std::to_string(i), {200.0f + 200 * i, 360});
  engine.RunPendingStarts();
  eventSystem->SetSelected(engine.Find("X0"));
  engine.Find("X1")->SetActive(false);
  engine.input.SetAxisValue("Horizontal", 0.8f);
  Frame();
  EXPECT_EQ(SelectedName(), "X2") << "X1 is hidden";
  Frame();
  EXPECT_EQ(SelectedName(), "X2") << "a held stick moves once until it repeats";
  engine.input.SetAxisValue("Horizontal", 0.3f);  // under half way: neutral
  Frame();
  engine.input.SetAxisValue("Horizontal", 0.9f);
  Frame();
  EXPECT_EQ(SelectedName(), "X3");
  engine.input.SetAxisValue("Horizontal", -1);
  Frame();
  EXPECT_EQ(SelectedName(), "X2") << "turning round is a new press";
}

TEST_F(NavigationTest, HeldArrowRepeatsAfterADelayThenSteadily) {
  for (int i = 0; i < 8; ++i)
    AddButton("B" + std::to_string(i), {100.0f + 150 * i, 360});
  engine.RunPendingStarts();
  eventSystem->SetSelected(engine.Find("B0"));
  engine.clock.timeScale = 0;  // a paused game: the menu still repeats in real time
  engine.input.SetKey(Key::Right, true);
  // Runs frames of 0.05 s up to `seconds` since the key went down in the first one.
  float elapsed = 0;
  auto at = [&](float seconds) {
    while (elapsed + 1e-4f < seconds) {
      Frame(0.05f);
      elapsed += 0.05f;
    }
    return SelectedName();
  };
  EXPECT_EQ(at(0.05f), "B1");  // the press itself
  EXPECT_EQ(at(0.40f), "B1");  // 0.35 s held: not yet
  EXPECT_EQ(at(0.45f), "B2");  // 0.40 s held: the first repeat
  EXPECT_EQ(at(0.50f), "B2");
  EXPECT_EQ(at(0.55f), "B3");  // then every 0.1 s
  EXPECT_EQ(at(0.65f), "B4");
  engine.input.SetKey(Key::Right, false);
  EXPECT_EQ(at(1.00f), "B4");
}

TEST_F(NavigationTest, SubmitClicksTheSelection) {
  BuildGrid();
  Tap("Submit");
  EXPECT_EQ(clicked, "") << "nothing selected";
  eventSystem->SetSelected(engine.Find("E"));
  Tap("Return");
  EXPECT_EQ(clicked, "E;");
  Tap("Submit");
  EXPECT_EQ(clicked, "E;E;");
  eventSystem->SetSelected(engine.Find("C"));
  Tap("Submit");
  EXPECT_EQ(clicked, "E;E;") << "C is not interactable";
  eventSystem->sendNavigationEvents = false;
  eventSystem->SetSelected(engine.Find("E"));
  Tap("Submit");
  Tap("LeftArrow");
  EXPECT_EQ(clicked, "E;E;");
  EXPECT_EQ(SelectedName(), "E");
}

TEST_F(NavigationTest, FirstSelectedIsSelectedOnStart) {
  BuildGrid();
  SceneObject* es = engine.CreateObject("Events2");
  es->SetActive(false);
  auto* second = es->AddComponent<EventSystem>();
  second->firstSelected = engine.Find("D");
  es->SetActive(true);
  eventSystem->Owner().SetActive(false);
  EXPECT_EQ(EventSystem::Current(), second) << "the first active event system is current";
  Frame();
  EXPECT_EQ(SelectedName(), "D");
}

}  // namespace
