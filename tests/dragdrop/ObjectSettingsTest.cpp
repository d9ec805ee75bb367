// Object dragging: the pick-up test, lifting into the drag canvas, following the pointer in both
// dragging modes, for the mouse and the first touch, on overlay and camera canvases.
#include "engine/core/Camera.h"
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;

namespace {

// An object that is not Dropped passes whatever the locks say, and one that is Dropped but
// registered nowhere is refused. For a registered one the panel's lock decides, and the object's
// own lock counts just when the panel defers to it with UseObjectSettings.
TEST_F(DragDropTest, PickUpTestFollowsTheLockTable) {
  struct Case {
    bool dropped;
    bool registered;
    ObjectLockStates panelLock;
    bool objectLock;
    bool passes;
  };
  const std::vector<Case> cases = {
      {false, false, ObjectLockStates::LockObject, true, true},
      {true, false, ObjectLockStates::DoNotLockObject, false, false},
      {true, true, ObjectLockStates::LockObject, false, false},
      {true, true, ObjectLockStates::LockObject, true, false},
      {true, true, ObjectLockStates::DoNotLockObject, true, true},
      {true, true, ObjectLockStates::DoNotLockObject, false, true},
      {true, true, ObjectLockStates::UseObjectSettings, true, false},
      {true, true, ObjectLockStates::UseObjectSettings, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "dropped " << c.dropped << " registered " << c.registered << " panel lock "
                 << static_cast<int>(c.panelLock) << " object lock " << c.objectLock);
    DragDropScene& s = MakeScene();
    PanelSettings* p = s.Panel("P", 300, 300);
    p->LockObject = c.panelLock;
    // Registered objects start inside the panel; the others start outside it.
    ObjectSettings* o = s.Object("A", c.registered ? 300 : 800, c.registered ? 300 : 600);
    o->LockObject = c.objectLock;
    s.Start();
    // Forced after Start, so that the row's combination holds whatever Start made of the object.
    o->Dropped = c.dropped;
    s.Press(o);
    EXPECT_EQ(s.Held(o), c.passes);
    // A refused press must leave the object under its own parent as well as not held.
    EXPECT_EQ(s.UnderDragCanvas(o), c.passes);
  }
}

TEST_F(DragDropTest, PickingUpLiftsTheObjectIntoTheDragCanvasAndDroppingPutsItBack) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 700, 300);
  ObjectSettings* o = s.Object("A", 200, 500);
  ObjectSettings* other = s.Object("B", 300, 500);
  o->ScaleOnDrag = true;
  o->DragScale = {1.5f, 1.5f, 1};
  int began = 0;
  // The check inside the listener fixes the order: the object is already under the drag canvas
  // when OnBeginDragging is raised.
  o->OnBeginDragging.AddListener([&] {
    ++began;
    EXPECT_TRUE(s.UnderDragCanvas(o));
  });
  s.Start();
  s.Press(o);
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(s.UnderDragCanvas(o));
  EXPECT_TRUE(Near(DragDropScene::Scale(o), {1.5f, 1.5f, 1}));
  // CurrentPos keeps the pick-up position. The field is looked up by a string, so renaming it
  // means changing this text too.
  EXPECT_TRUE(Near(FieldOf<Vec3>(*o, "CurrentPos"), {200, 500, 0}));
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {200, 500, 0}));  // the world position is kept
  s.MoveTo(700, 300);
  s.Release(o);
  EXPECT_FALSE(s.Held(o));
  EXPECT_EQ(o->Owner().Parent(), s.canvas);
  // A higher sibling index is drawn later. A was created before B, so coming back in front shows
  // that it was put last and not returned to its old index.
  EXPECT_GT(o->Owner().SiblingIndex(), other->Owner().SiblingIndex());  // drawn in front
  EXPECT_TRUE(Near(DragDropScene::Scale(o), {1, 1, 1}));
}

// DoNotChange keeps the offset between pointer and pivot from the moment of the press: 600 - 15 =
// 585 and 400 - 10 = 390. ChangeToMousePos drops it.
TEST_F(DragDropTest, DraggingModesDecideWhetherThePivotJumpsUnderThePointer) {
  struct Case {
    DragModes mode;
    Vec3 after;
  };
  // Picked up 15 px right of and 10 px above its pivot, then the pointer moves to (600, 400).
  const std::vector<Case> cases = {{DragModes::ChangeToMousePos, {600, 400, 0}},
                                   {DragModes::DoNotChange, {585, 390, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    DragDropScene& s = MakeScene();
    s.ddm->DraggingModes = c.mode;
    ObjectSettings* o = s.Object("A", 200, 500);
    s.Start();
    s.Press(o, {15, 10});
    // A frame without any pointer movement shows the difference at once: the object stays at (200,
    // 500) or jumps to (215, 510).
    s.Frame();
    EXPECT_TRUE(Near(DragDropScene::Pos(o),
                     c.mode == DragModes::DoNotChange ? Vec3{200, 500, 0} : Vec3{215, 510, 0}));
    s.MoveTo(600, 400);
    EXPECT_TRUE(Near(DragDropScene::Pos(o), c.after));
    // MousePos holds the plain pointer position in both modes, so the offset is applied to the
    // object and not to this field.
    EXPECT_TRUE(Near(FieldOf<Vec3>(*o, "MousePos"), {600, 400, 0}));
  }
}

TEST_F(DragDropTest, CameraCanvasTakesThePointerThroughTheMainCameraAndKeepsTheObjectsZ) {
  DragDropScene& s = MakeScene();
  askisi::SceneObject* camObject = s.engine.CreateObject("Main Camera");
  askisi::Camera* camera = camObject->AddComponent<askisi::Camera>();
  camera->SetPosition({10, 20, -50});
  s.ddm->FirstCanvas->renderMode = askisi::RenderMode::camera;
  // The plane distance becomes the depth of the screen point, which is why the expected value
  // converts (900, 100, 100).
  s.ddm->FirstCanvas->planeDistance = 100;
  ObjectSettings* o = s.Object("A", 200, 500);
  // A z of its own, different from the converted point's, shows that dragging changes x and y
  // alone.
  o->GetPlacement().SetWorldPosition({200, 500, 7});
  s.Start();
  s.Press(o);
  s.MoveTo(900, 100);
  Vec3 expected = camera->ScreenToWorldPoint({900, 100, 100});
  EXPECT_TRUE(Near(FieldOf<Vec3>(*o, "MousePos"), expected));
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {expected.x, expected.y, 7}));
  EXPECT_FALSE(Near(expected, {900, 100, 100}));  // really converted, not the screen point
}

TEST_F(DragDropTest, MobileFollowsTheFirstTouch) {
  DragDropScene& s = MakeScene();
  s.ddm->TargetPlatform = Platforms::Mobile;
  ObjectSettings* o = s.Object("A", 200, 500);
  s.Start();
  s.engine.input.SetTouchDown(0, {200, 500});
  // A second finger far away must have no influence on the position.
  s.engine.input.SetTouchDown(1, {1000, 100});
  o->PointerDown("User", "");
  s.engine.input.SetTouchDown(0, {400, 450});
  s.Frame();
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {400, 450, 0}));
}

// With no touch in the list there is no pointer position: the object used to be moved to a
// position read from an empty list. It now stays where it is until a touch is back.
TEST_F(DragDropTest, MobileFrameWithoutTouchesLeavesTheHeldObjectWhereItIs) {
  DragDropScene& s = MakeScene();
  s.ddm->TargetPlatform = Platforms::Mobile;
  ObjectSettings* o = s.Object("A", 200, 500);
  s.Start();
  s.engine.input.SetTouchDown(0, {200, 500});
  o->PointerDown("User", "");
  s.engine.input.SetTouchDown(0, {350, 420});
  s.Frame();
  ASSERT_TRUE(Near(DragDropScene::Pos(o), {350, 420, 0}));
  // The touch ends without a release reaching the object, so it remains held with no pointer to
  // follow.
  s.engine.input.SetTouchUp(0);
  s.Frames(3);
  // Without an empty touch list the checks below would prove nothing.
  ASSERT_EQ(s.engine.input.TouchCount(), 0);
  EXPECT_TRUE(s.Held(o));
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {350, 420, 0}));
  s.engine.input.SetTouchDown(0, {500, 300});
  // The hold was never broken, so the object goes straight to the new touch without a second
  // press.
  s.Frame();
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {500, 300, 0}));
}

// A release goes through the same lock test as a press, so a panel that locks in mid-drag can
// refuse it.
TEST_F(DragDropTest, ReleaseRefusedByThePickUpTestLeavesTheObjectFollowingThePointer) {
  DragDropScene& s = MakeScene();
  PanelSettings* p = s.Panel("P", 300, 300);
  s.Panel("Q", 800, 300);
  // A starts inside P and is registered there, which is what gives P's lock a say.
  ObjectSettings* o = s.Object("A", 300, 300);
  s.Start();
  s.Press(o);
  ASSERT_TRUE(s.Held(o));
  p->LockObject = ObjectLockStates::LockObject;  // the panel locks during the drag
  s.MoveTo(800, 300);
  s.Release(o);
  EXPECT_TRUE(s.Held(o));
  // The old panel keeps its entry during the drag and gives it up when another panel accepts the
  // object.
  EXPECT_EQ(s.Entry("P"), "A");
  s.MoveTo(820, 310);
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {820, 310, 0}));
  // The panel now defers to the object, whose own lock is not set, so the next release passes.
  p->LockObject = ObjectLockStates::UseObjectSettings;
  s.Release(o);
  EXPECT_FALSE(s.Held(o));
  EXPECT_EQ(s.Entry("Q"), "A");
  EXPECT_EQ(s.Entry("P"), "");
}

// UserControl gates the pointer path alone. A scripted move is marked as OnReturning at once and
// enters the panel's registry by the end of its glide.
TEST_F(DragDropTest, UserControlOffIgnoresThePointerButNotScriptedMoves) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 700, 300);
  ObjectSettings* o = s.Object("A", 200, 500);
  o->UserControl = false;
  s.Start();
  s.Press(o);
  EXPECT_FALSE(s.Held(o));
  EXPECT_FALSE(s.UnderDragCanvas(o));
  AIManager::AIDragDrop("A", "P");
  EXPECT_TRUE(o->OnReturning);
  s.Frames(120);
  EXPECT_EQ(s.Entry("P"), "A");
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {700, 300, 0}));
}

}  // namespace
