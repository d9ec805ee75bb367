// The hover under a still pointer follows what game code does to the scene: a button moved under
// it, an image that stops taking the pointer, a button made over it.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "tests/ui/UiFixture.h"

namespace ui_test {
namespace {

class UiRaycastTest : public UiTest {};

TEST_F(UiRaycastTest, AButtonMovedUnderAStillPointerTakesTheHover) {
  askisi::Button* left = AddButton("Left", {200, 300});
  askisi::Button* right = AddButton("Right", {600, 300});
  engine.input.SetMousePosition({200, 300});
  Frame();
  EXPECT_EQ(left->state, askisi::SelectionState::Highlighted);
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(left->state, askisi::SelectionState::Highlighted);

  // Game code moves the right button over the pointer: the tree keeps its shape, the answer changes.
  right->Owner().GetUiRect()->anchoredPosition = {210, 300};
  Frame();
  EXPECT_EQ(right->state, askisi::SelectionState::Highlighted);
  EXPECT_EQ(left->state, askisi::SelectionState::Normal);
  // Its image stops taking the pointer: the one below answers again.
  right->Owner().GetComponent<askisi::Image>()->raycastTarget = false;
  Frame();
  EXPECT_EQ(left->state, askisi::SelectionState::Highlighted);
  // A new button over the pointer takes the hover at once.
  askisi::Button* over = AddButton("Over", {200, 300});
  Frame();
  EXPECT_EQ(over->state, askisi::SelectionState::Highlighted);
}

}  // namespace
}  // namespace ui_test
