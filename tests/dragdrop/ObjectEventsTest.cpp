// Pointer events of draggable objects: which button or finger counts, and that the receiver's own
// press and release actions are replaced.
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;

namespace {

// Fills in the two fields that decide whether a pointer counts and leaves the rest at their
// defaults.
askisi::PointerEventData Pointer(int id, askisi::PointerButton button) {
  askisi::PointerEventData d;
  d.pointerId = id;
  d.button = button;
  return d;
}

// On PC the left button with id -1 counts; on Mobile it is the touch with id 0. The button alone
// does not settle it: a second finger, and id -1 on Mobile, both report Left and are still
// refused.
TEST_F(DragDropTest, OnlyTheLeftButtonOrTheFirstFingerCounts) {
  using askisi::PointerButton;
  struct Case {
    Platforms platform;
    int pointerId;
    PointerButton button;
    bool counts;
  };
  const std::vector<Case> cases = {
      {Platforms::PC, -1, PointerButton::Left, true},     {Platforms::PC, -2, PointerButton::Right, false},
      {Platforms::PC, -3, PointerButton::Middle, false},  {Platforms::Mobile, 0, PointerButton::Left, true},
      {Platforms::Mobile, 1, PointerButton::Left, false}, {Platforms::Mobile, -1, PointerButton::Left, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "platform " << static_cast<int>(c.platform) << " id " << c.pointerId);
    DragDropScene& s = MakeScene();
    s.ddm->TargetPlatform = c.platform;
    s.Panel("P", 700, 300);
    ObjectSettings* o = s.Object("A", 200, 500);
    s.Start();
    ObjectEvents* events = o->GetComponent<ObjectEvents>();
    // On Mobile a held object takes its position from the first touch, so the touch has to exist
    // before the press.
    s.engine.input.SetTouchDown(0, {200, 500});
    events->OnPointerDown(Pointer(c.pointerId, c.button));
    EXPECT_EQ(s.Held(o), c.counts);
    // A release by a pointer that does not count leaves a held object held.
    o->PointerDown("User", "");
    // Mouse and touch both go to P's centre, so the release comes over the panel whichever of them
    // the platform reads.
    s.engine.input.SetMousePosition({700, 300});
    s.engine.input.SetTouchDown(0, {700, 300});
    s.Frame();
    events->OnPointerUp(Pointer(c.pointerId, c.button));
    // A counting release drops A on P, while any other leaves it held and P empty.
    EXPECT_EQ(s.Held(o), !c.counts);
    EXPECT_EQ(s.Entry("P"), c.counts ? "A" : "");
  }
}

// OnReturning is toggled by hand in place of a real glide.
TEST_F(DragDropTest, PressAndReleaseAreIgnoredDuringASmoothMove) {
  DragDropScene& s = MakeScene();
  ObjectSettings* o = s.Object("A", 200, 500);
  s.Start();
  o->OnReturning = true;
  s.Press(o);
  EXPECT_FALSE(s.Held(o));
  o->OnReturning = false;
  s.Press(o);
  ASSERT_TRUE(s.Held(o));
  o->OnReturning = true;
  s.Release(o);
  // The ignored release is not remembered or carried out later in this test: the object simply
  // stays held.
  EXPECT_TRUE(s.Held(o));
}

// ObjectEvents handles press and release itself without running the listeners attached to those
// two events. The click still reaches its listener.
TEST_F(DragDropTest, DesignerPressAndReleaseActionsDoNotRunButClicksDo) {
  DragDropScene& s = MakeScene();
  ObjectSettings* o = s.Object("A", 200, 500);
  s.Start();
  ObjectEvents* events = o->GetComponent<ObjectEvents>();
  int down = 0, up = 0, click = 0;
  events->onPointerDown.AddListener([&] { ++down; });
  events->onPointerUp.AddListener([&] { ++up; });
  events->onPointerClick.AddListener([&] { ++click; });
  events->OnPointerDown(DragDropScene::LeftMouse());
  events->OnPointerUp(DragDropScene::LeftMouse());
  events->OnPointerClick(DragDropScene::LeftMouse());
  EXPECT_EQ(down, 0);
  EXPECT_EQ(up, 0);
  EXPECT_EQ(click, 1);
}

// Drives the mouse state and lets the UI kit find the object, instead of calling the handlers
// directly. A frame after each change lets press, move and release arrive as separate steps.
TEST_F(DragDropTest, TheUiKitDeliversAMouseDragToTheObject) {
  DragDropScene& s = MakeScene();
  askisi::InstallUi(s.engine);
  s.Panel("P", 700, 300);
  ObjectSettings* o = s.Object("A", 200, 500);
  o->Owner().AddComponent<askisi::Image>();
  s.Start();
  askisi::Input& in = s.engine.input;
  // Off the pivot by 5 in both axes. After the move the object is exactly at (690, 310), not (685,
  // 305), so by default the pivot jumps under the pointer.
  in.SetMousePosition({205, 505});
  in.SetMouseButton(0, true);
  s.Frame();
  EXPECT_TRUE(s.Held(o));
  in.SetMousePosition({690, 310});
  s.Frame();
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {690, 310, 0}));
  in.SetMouseButton(0, false);
  s.Frame();
  EXPECT_FALSE(s.Held(o));
  EXPECT_EQ(s.Entry("P"), "A");
  // The drop moves A from the release point to the panel's centre.
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {700, 300, 0}));
  // The right button does not take hold.
  in.SetMousePosition({700, 300});
  in.SetMouseButton(1, true);
  s.Frame();
  EXPECT_FALSE(s.Held(o));
}

}  // namespace
