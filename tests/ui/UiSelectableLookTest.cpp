// Selectables' looks: which state each pointer, key and setting gives, the colour it puts on the
// target graphic, and the fade between them (also while the game is paused).
#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

class SelectableLookTest : public ui_test::UiTest {
 protected:
  // Distinct colours, so each state can be told from the tint alone.
  void Colour(Selectable& s) {
    s.normalColor = {1, 1, 1, 1};
    s.highlightedColor = {0.8f, 0.8f, 0.8f, 1};
    s.pressedColor = {0.6f, 0.6f, 0.6f, 1};
    s.selectedColor = {0.4f, 0.4f, 0.4f, 1};
    s.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    s.fadeDuration = 0;
  }
};

TEST_F(SelectableLookTest, EachSituationGivesItsStateAndColour) {
  Button* a = AddButton("A", {300, 300});
  Button* b = AddButton("B", {600, 300});
  Colour(*a);
  Colour(*b);
  Image* look = a->Owner().GetComponent<Image>();
  engine.RunPendingStarts();
  struct Case {
    const char* what;
    std::function<void()> act;
    SelectionState state;
    float tint;  // red channel of the target's tint
  };
  const Case cases[] = {
      {"nothing near it",
       [&] {
         engine.input.SetMousePosition({50, 50});
       },
       SelectionState::Normal, 1},
      {"the mouse over it",
       [&] {
         engine.input.SetMousePosition({300, 300});
       },
       SelectionState::Highlighted, 0.8f},
      {"the mouse button held on it", [&] { engine.input.SetMouseButton(0, true); }, SelectionState::Pressed,
       0.6f},
      {"held, moved off it",
       [&] {
         engine.input.SetMousePosition({450, 450});
       },
       SelectionState::Normal, 1},
      {"held, back on it",
       [&] {
         engine.input.SetMousePosition({310, 300});
       },
       SelectionState::Pressed, 0.6f},
      {"released on it: clicked, selected, hovered", [&] { engine.input.SetMouseButton(0, false); },
       SelectionState::Highlighted, 0.8f},
      {"the mouse gone, still selected",
       [&] {
         engine.input.SetMousePosition({50, 50});
       },
       SelectionState::Selected, 0.4f},
      {"a finger held on it",
       [&] {
         engine.input.SetTouchDown(0, {300, 300});
       },
       SelectionState::Pressed, 0.6f},
      {"the finger lifted: no hover where it was", [&] { engine.input.SetTouchUp(0); },
       SelectionState::Selected, 0.4f},
      {"not interactable, even under the mouse",
       [&] {
         a->interactable = false;
         engine.input.SetMousePosition({300, 300});
       },
       SelectionState::Disabled, 0.2f},
  };
  for (const Case& c : cases) {
    c.act();
    Frame();
    EXPECT_EQ(a->state, c.state) << c.what;
    EXPECT_NEAR(look->stateTint.r, c.tint, 1e-4) << c.what;
    EXPECT_EQ(b->state, SelectionState::Normal) << c.what << ": the other button";
  }
  EXPECT_NEAR(look->stateTint.a, 0.5f, 1e-4) << "disabled is see-through";
  EXPECT_EQ(clicked, "A;A;") << "the mouse click and the tap";
  // Without a colour tint the graphic is drawn as authored, whatever the state.
  a->transition = SelectableTransition::None;
  Frame();
  EXPECT_NEAR(look->stateTint.r, 1, 1e-4);
  EXPECT_EQ(a->state, SelectionState::Disabled);
}

TEST_F(SelectableLookTest, StatesFadeInUnscaledTimeAndShowAtOnceWhenShown) {
  Button* a = AddButton("A", {300, 300});
  Colour(*a);
  a->fadeDuration = 0.1f;
  Image* look = a->Owner().GetComponent<Image>();
  engine.RunPendingStarts();
  engine.input.SetMousePosition({50, 50});
  Frame();
  // A paused game (time scale 0) still fades its buttons.
  engine.clock.timeScale = 0;
  a->interactable = false;  // towards 0.2 over 0.1 s
  Frame(0.025f);
  EXPECT_NEAR(look->stateTint.r, 1 - 0.8f * 0.25f, 1e-3) << "a quarter of the way";
  Frame(0.05f);
  EXPECT_NEAR(look->stateTint.r, 1 - 0.8f * 0.75f, 1e-3);
  Frame(0.05f);
  EXPECT_NEAR(look->stateTint.r, 0.2f, 1e-4) << "there, and no further";
  // Turning back half way starts from where the colour is.
  a->interactable = true;
  Frame(0.05f);
  EXPECT_NEAR(look->stateTint.r, 0.6f, 1e-3);
  // Hidden and shown again: no fade from the colour it had when it was hidden.
  a->Owner().SetActive(false);
  Frame();
  a->interactable = false;
  a->Owner().SetActive(true);
  Frame(0.01f);
  EXPECT_NEAR(look->stateTint.r, 0.2f, 1e-4);
}

TEST_F(SelectableLookTest, TargetGraphicAndDefaultsFromTheRegistry) {
  Button* a = AddButton("A", {300, 300});
  SceneObject* label = Element("Label", {0, 0}, {50, 20}, &a->Owner());
  auto* text = label->AddComponent<TextLabel>();
  a->targetGraphic = text;
  const TypeDesc* button = TypeRegistry::Get().Find("Button");
  for (const char* f : {"transition", "targetGraphic", "normalColor", "highlightedColor", "pressedColor",
                        "selectedColor", "disabledColor", "fadeDuration", "state"})
    EXPECT_NE(button->FindField(f), nullptr) << f;
  button->FindField("disabledColor")->set(*a, "#336699", DefaultValueContext());
  a->fadeDuration = 0;
  a->interactable = false;
  engine.RunPendingStarts();
  Frame();
  EXPECT_NEAR(text->stateTint.b, 0.6f, 1e-3) << "the label takes the tint";
  EXPECT_NEAR(a->Owner().GetComponent<Image>()->stateTint.b, 1, 1e-4) << "the image does not";
  // The defaults: a normal button as authored, a disabled one greyed and see-through.
  Button plain;
  EXPECT_EQ(plain.StateColor(SelectionState::Normal).r, 1);
  EXPECT_LT(plain.StateColor(SelectionState::Pressed).r, plain.StateColor(SelectionState::Highlighted).r);
  EXPECT_LT(plain.StateColor(SelectionState::Highlighted).r, 1);
  EXPECT_LT(plain.StateColor(SelectionState::Disabled).a, 0.6f);
}

}  // namespace
