// Scripted moves: AIDragDrop lifts, glides and drops with every drop rule.
#include <algorithm>

#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;

namespace {

TEST_F(DragDropTest, ScriptedMoveLiftsGlidesAndDropsOnThePanel) {
  DragDropScene& s = MakeScene(true);
  s.Panel("P", 700, 300);
  ObjectSettings* o = s.Object("A", 200, 500);
  o->ScaleOnDrag = true;
  o->DragScale = {1.5f, 1.5f, 1};
  int began = 0, dropped = 0;
  o->OnBeginDragging.AddListener([&] { ++began; });
  o->OnDroppedSuccessfully.AddListener([&] { ++dropped; });
  s.ai->MovementSpeed = 2;
  s.Start();
  AIManager::AIDragDrop("A", "P");
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(o->OnReturning);
  EXPECT_TRUE(s.UnderDragCanvas(o));
  EXPECT_FALSE(s.Held(o));
  EXPECT_FLOAT_EQ(store.GetFloat("AX", -1), 700);
  AIManager::AIDragDrop("A", "P");  // ignored while it glides
  EXPECT_EQ(began, 1);
  s.Frames(31);
  EXPECT_FALSE(o->OnReturning);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(s.Entry("P"), "A");
  EXPECT_TRUE(o->Dropped);
  EXPECT_EQ(o->Owner().Parent(), s.canvas);
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {700, 300, 0}));
}

TEST_F(DragDropTest, ScriptedMoveOntoARefusingPanelReturnsToThePickUpPosition) {
  for (bool smoothly : {false, true}) {
    SCOPED_TRACE(smoothly);
    DragDropScene& s = MakeScene();
    s.Panel("P", 700, 300, ObjectReplace::NotAllowed);
    ObjectSettings* o = s.Object("A", 200, 500);
    s.Object("B", 100, 650);
    o->ReturnSmoothly = smoothly;
    int failed = 0;
    o->OnDragDropFailed.AddListener([&] { ++failed; });
    s.Start();
    s.DragOnto("B", "P");
    AIManager::AIDragDrop("A", "P");
    int frames = 0;
    // The arrival, the refusal and the way back all happen in one frame step, so the glide is
    // seen close to the panel in the frame before.
    float nearestX = 0;
    while (failed == 0 && frames++ < 200) {
      nearestX = std::max(nearestX, DragDropScene::Pos(o).x);
      s.Frame();
    }
    EXPECT_GT(nearestX, 690);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(s.Entry("P"), "B");
    EXPECT_EQ(o->OnReturning, smoothly);  // gliding back, or back at once
    s.Frames(120);
    EXPECT_TRUE(Near(DragDropScene::Pos(o), {200, 500, 0}));
    EXPECT_FALSE(o->Dropped);
  }
}

TEST_F(DragDropTest, ScriptedMoveLeavesLockedAndUnknownObjectsAlone) {
  DragDropScene& s = MakeScene();
  PanelSettings* locked = s.Panel("Locked", 300, 300);
  locked->LockObject = ObjectLockStates::LockObject;
  s.Panel("P", 800, 300);
  ObjectSettings* o = s.Object("A", 300, 300);
  s.Start();
  AIManager::AIDragDrop("A", "P");
  EXPECT_FALSE(o->OnReturning);
  EXPECT_FALSE(s.UnderDragCanvas(o));
  AIManager::AIDragDrop("Nobody", "P");
  s.Frames(90);
  EXPECT_EQ(s.Entry("Locked"), "A");
  EXPECT_EQ(s.Entry("P"), "");
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {300, 300, 0}));
}

TEST_F(DragDropTest, ScriptedMoveToAnUnknownPanelLiftsTheObjectUntilTheUserDropsIt) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 800, 300);
  ObjectSettings* o = s.Object("A", 200, 500);
  int began = 0;
  o->OnBeginDragging.AddListener([&] { ++began; });
  s.Start();
  AIManager::AIDragDrop("A", "Nowhere");
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(s.UnderDragCanvas(o));
  EXPECT_FALSE(o->OnReturning);
  s.Frames(60);
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {200, 500, 0}));
  s.Drag(o, 800, 300);
  EXPECT_EQ(s.Entry("P"), "A");
  EXPECT_EQ(o->Owner().Parent(), s.canvas);
}

TEST_F(DragDropTest, ScriptedMoveAlreadyAtThePanelDropsBeforeOnBeginDraggingFires) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 800, 300);
  ObjectSettings* o = s.Object("A", 800.02f, 300.01f);
  s.Start();
  o->Dropped = false;  // it started inside P; make it a free object lying there
  s.ddm->SetPanelObject(0, "");
  bool droppedWhenBegun = false;
  o->OnBeginDragging.AddListener([&] { droppedWhenBegun = o->Dropped && s.Entry("P") == "A"; });
  AIManager::AIDragDrop("A", "P");
  EXPECT_TRUE(droppedWhenBegun);
  EXPECT_FALSE(o->OnReturning);
}

// A scripted move used to start on an object the user was dragging: both moved it, and the
// user's release was ignored while the glide ran. Such an object is now skipped.
TEST_F(DragDropTest, ScriptedMoveSkipsAnObjectTheUserIsHolding) {
  DragDropScene& s = MakeScene();
  s.Panel("P", 800, 300);
  s.Panel("Q", 300, 300);
  ObjectSettings* a = s.Object("A", 100, 650);
  ObjectSettings* b = s.Object("B", 200, 650);
  s.Start();
  s.Press(a);
  s.MoveTo(500, 500);
  AIManager::AIDragDrop("A", "P");
  EXPECT_FALSE(a->OnReturning);
  s.MoveTo(300, 300);
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {300, 300, 0}));
  s.Release(a);
  EXPECT_FALSE(s.Held(a));
  EXPECT_EQ(s.Entry("Q"), "A");
  s.Frames(90);
  EXPECT_EQ(s.Entry("P"), "");
  EXPECT_TRUE(Near(DragDropScene::Pos(a), {300, 300, 0}));
  // Once let go, the same object moves on a scripted move again; so does one nobody holds.
  AIManager::AIDragDrop("A", "P");
  AIManager::AIDragDrop("B", "P");
  EXPECT_TRUE(a->OnReturning);
  EXPECT_TRUE(b->OnReturning);
}

}  // namespace
