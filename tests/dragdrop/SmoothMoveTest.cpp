// The smooth move: its timing in scaled time, its end inside the start call, and a speed of 0.
#include "engine/ui/Animator.h"
#include "tests/dragdrop/DragDropScene.h"

using namespace ddtest;

namespace {

struct Glide {
  int framesToLand = -1;  // frames after the start call until the exact target is reached
  int framesToEnd = -1;   // ... until the move has ended (OnReturning false)
};

Glide Measure(DragDropScene& s, ObjectSettings* o, Vec3 target, float speed, float dt, int limit = 1000) {
  Glide g;
  s.ddm->SmoothMoveStarter("User", o->Owner().GetUiRect(), target, speed);
  for (int f = 0; f <= limit; ++f) {
    Vec3 p = DragDropScene::Pos(o);
    if (g.framesToLand < 0 && std::fabs(p.x - target.x) < 1e-3f && std::fabs(p.y - target.y) < 1e-3f)
      g.framesToLand = f;
    if (!o->OnReturning) {
      g.framesToEnd = f;
      break;
    }
    s.Frame(dt);
  }
  return g;
}

TEST_F(DragDropTest, SmoothMoveLandsWithinOneOverSpeedSecondsOfScaledTime) {
  struct Case {
    float speed;
    float dt;
  };
  for (Case c :
       std::vector<Case>{{1, 1.0f / 60}, {1, 1.0f / 30}, {2, 1.0f / 60}, {0.1f, 1.0f / 20}, {0.5f, 0.2f}}) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " dt " << c.dt);
    DragDropScene& s = MakeScene();
    ObjectSettings* o = s.Object("A", 100, 100);
    s.Start();
    s.Frame(c.dt);  // the start call's step uses the delta of the frame it is made in
    Glide g = Measure(s, o, {600, 100, 0}, c.speed, c.dt);
    ASSERT_GE(g.framesToEnd, 0);
    ASSERT_GE(g.framesToLand, 0);
    EXPECT_LE(g.framesToLand * c.dt, 1 / c.speed + 1e-4f);
    EXPECT_LE(g.framesToEnd - g.framesToLand, 1);
    EXPECT_TRUE(Near(DragDropScene::Pos(o), {600, 100, 0}));
  }
}

TEST_F(DragDropTest, SmoothMoveStartsSlowlyAndEndsEarlyByTheCurve) {
  // 500 units at speed 1: about 0.55 s at 60 frames a second, about 0.7 s at 30.
  for (float dt : {1.0f / 60, 1.0f / 30}) {
    DragDropScene& s = MakeScene();
    ObjectSettings* o = s.Object("A", 100, 100);
    s.Start();
    s.Frame(dt);
    s.ddm->SmoothMoveStarter("User", o->Owner().GetUiRect(), {600, 100, 0}, 1);
    float firstStep = DragDropScene::Pos(o).x - 100;
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(firstStep, 5);  // smooth-step: a tiny first step
    int frames = 0;
    while (o->OnReturning && frames < 1000) {
      s.Frame(dt);
      ++frames;
    }
    float seconds = frames * dt;
    EXPECT_GT(seconds, dt < 0.02f ? 0.45f : 0.6f);
    EXPECT_LT(seconds, dt < 0.02f ? 0.65f : 0.8f);
  }
}

TEST_F(DragDropTest, SmoothMoveKeepsZAndStoresItsDestinationAtTheStart) {
  DragDropScene& s = MakeScene(true);
  ObjectSettings* o = s.Object("A", 100, 100);
  o->GetPlacement().SetWorldPosition({100, 100, 5});
  s.Start();
  s.Frame();
  s.ddm->SmoothMoveStarter("User", o->Owner().GetUiRect(), {600, 200, -30}, 1);
  EXPECT_FLOAT_EQ(store.GetFloat("AX", -1), 600);
  EXPECT_FLOAT_EQ(store.GetFloat("AY", -1), 200);
  EXPECT_TRUE(o->OnReturning);
  s.Frames(61);
  EXPECT_FALSE(o->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {600, 200, 5}));
}

TEST_F(DragDropTest, SmoothMoveAlreadyThereEndsInsideTheStartCall) {
  DragDropScene& s = MakeScene();
  ObjectSettings* o = s.Object("A", 100, 100);
  s.Start();
  s.ddm->SmoothMoveStarter("User", o->Owner().GetUiRect(), {100.03f, 99.97f, 0}, 1);
  EXPECT_FALSE(o->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(o), {100.03f, 99.97f, 0}, 1e-4f));
}

// A speed of 0 or below used to leave the move running for ever, with its object locked
// (OnReturning) for good. It is now a move straight to the target inside the start call.
TEST_F(DragDropTest, SmoothMoveWithoutPositiveSpeedMovesAtOnce) {
  for (float speed : {0.0f, -1.0f}) {
    SCOPED_TRACE(speed);
    DragDropScene& s = MakeScene();
    s.Panel("P", 700, 300);
    ObjectSettings* o = s.Object("A", 100, 100);
    s.Start();
    s.ddm->SmoothMoveStarter("User", o->Owner().GetUiRect(), {500, 400, 0}, speed);
    EXPECT_FALSE(o->OnReturning);
    EXPECT_TRUE(Near(DragDropScene::Pos(o), {500, 400, 0}));
    // A scripted move at that speed arrives and drops at once.
    s.ai->MovementSpeed = speed;
    AIManager::AIDragDrop("A", "P");
    EXPECT_FALSE(o->OnReturning);
    EXPECT_EQ(s.Entry("P"), "A");
    EXPECT_TRUE(Near(DragDropScene::Pos(o), {700, 300, 0}));
  }
}

}  // namespace

// With less motion every glide of a piece arrives inside its start call: a refused drop's way
// home, a displaced occupant's and a switched piece's, and a scripted move, which is then let go
// on its panel as at the end of a glide.
TEST_F(DragDropTest, WithLessMotionEveryGlideArrivesAtOnce) {
  struct ReducedMotion {
    ReducedMotion() { askisi::Motion::SetReduced(true); }
    ~ReducedMotion() { askisi::Motion::SetReduced(false); }
  } reduced;
  DragDropScene& s = MakeScene();
  s.Panel("P", 700, 300);
  s.Panel("Q", 300, 200);
  ObjectSettings* refused = s.Object("R", 100, 600);
  refused->ReturnSmoothly = true;
  refused->FilterPanels = true;
  refused->AllowedPanels = {"Q"};
  ObjectSettings* occupant = s.Object("B", 200, 400);
  ObjectSettings* replacing = s.Object("A", 200, 600);
  replacing->ReplaceSmoothly = true;
  ObjectSettings* scripted = s.Object("S", 500, 600);
  s.Start();
  s.Frame();
  s.DragOnto("R", "P");
  EXPECT_FALSE(refused->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(refused), {100, 600, 0}));
  s.DragOnto("B", "P");
  ASSERT_EQ(s.Entry("P"), "B");
  s.DragOnto("A", "P");
  EXPECT_FALSE(occupant->OnReturning);
  EXPECT_TRUE(Near(DragDropScene::Pos(occupant), {200, 400, 0})) << "home, where it started";
  EXPECT_EQ(s.Entry("P"), "A");
  s.ddm->Owner().GetComponent<AIManager>()->MovementSpeed = 0.5f;
  scripted->PointerDown("AI", "Q");
  EXPECT_FALSE(scripted->OnReturning);
  EXPECT_EQ(s.Entry("Q"), "S");
  EXPECT_TRUE(Near(DragDropScene::Pos(scripted), DragDropScene::Pos(s.PanelById("Q"))));
}
