// The engine's lifecycle, frame order, routines, delayed calls, messages and clones.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/CoreTypes.h"
#include "engine/reflect/TypeRegistry.h"

using namespace askisi;

namespace {
// Drives an Engine step by step and checks the order of its work through one shared list of
// strings. Recorder appends an entry from its lifecycle callbacks and routines, the fixture's Make
// puts such a component on an object of the engine, and the tests then step the engine and compare
// the list or look up places in it. The list is a global, so SetUp empties it, and tests empty it
// again to cut off the entries of their own preparation. Entries are told apart only by label, so
// a label must be set before the creation step runs.
std::vector<std::string> journal;

class Recorder : public Component {
 public:
  std::string label;
  // One reference to an object and one to a component, so that cloning is checked for both kinds.
  Ref<SceneObject> other;
  Ref<Recorder> peer;
  int32_t pings = 0;

  void OnCreate() override { journal.push_back("create " + label); }
  void OnEnable() override { journal.push_back("enable " + label); }
  void OnStart() override { journal.push_back("start " + label); }
  void OnUpdate() override { journal.push_back("frame " + label); }
  void OnDisable() override { journal.push_back("disable " + label); }
  void OnDestroy() override { journal.push_back("destroy " + label); }
  void Ping() { ++pings; }

  // The part before the co_await runs inside the call, so "wait" is journaled before the caller
  // goes on; "waited" follows once the scaled time has passed.
  TimedRoutine Wait(float seconds) {
    journal.push_back("wait " + label);
    co_await WaitSeconds{seconds};
    journal.push_back("waited " + label);
  }
  TimedRoutine Outer() {
    journal.push_back("outer");
    // Moves the nested call below into an engine step, where routines are being resumed, instead
    // of leaving it inside the test's own call.
    co_await NextFrame{};
    Wait(0.5f);  // a routine started from inside another routine
    journal.push_back("outer done");
  }
  TimedRoutine Sturdy(float seconds) {
    // Comes before the wait because the object is hidden while that wait is still pending.
    co_await SurviveHiding{};
    co_await WaitSeconds{seconds};
    journal.push_back("sturdy done " + label);
  }

  // The name given to Operation is the string by which InvokeLater and SendMessage find Ping.
  static void Describe(TypeDescriber<Recorder>& d) {
    d.Field("label", &Recorder::label)
        .Field("other", &Recorder::other)
        .Field("peer", &Recorder::peer)
        .Field("pings", &Recorder::pings)
        .Operation("Ping", &Recorder::Ping);
  }
};

// Notes when its memory goes, which is not when its destroy step runs.
class Freed : public Recorder {
 public:
  // The label can still be read here, as the Recorder part is destroyed after this body.
  ~Freed() override { journal.push_back("freed " + label); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs for each test, so within one process the same types are registered repeatedly.
    RegisterCoreTypes(TypeRegistry::Get());
    TypeRegistry::Get().Add<Recorder>("Test.Recorder");
    journal.clear();
    Log::Clear();
  }
  // An object with a recorder whose label is set before its creation step.
  Recorder* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = engine.CreateObject(name, parent);
    // An inactive object holds back the creation step. Without this, AddComponent would journal
    // "create" with an empty label. The second SetActive lets the step run; with active false it
    // has still not run when Make returns.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->label = name;
    o->SetActive(active);
    return r;
  }
  // Gives the place of the first equal entry, or SIZE_MAX if there is none. EXPECT_LT(Index(a),
  // Index(b)) therefore also proves that a was journaled.
  size_t Index(const std::string& entry) {
    auto it = std::find(journal.begin(), journal.end(), entry);
    return it == journal.end() ? SIZE_MAX : static_cast<size_t>(it - journal.begin());
  }
  Engine engine;
};

TEST_F(EngineTest, EveryComponentIsCreatedBeforeAnyStartsAndStartPrecedesTheFirstFrame) {
  // Objects built in a scene that is not yet live, as the loader builds them.
  auto scene = std::make_unique<Scene>("S");
  for (const char* n : {"a", "b", "c"}) {
    auto o = std::make_unique<SceneObject>(n);
    auto* r = o->AddComponent<Recorder>();
    r->label = n;
    if (std::string(n) == "c") o->SetActive(false);
    scene->Adopt(std::move(o));
  }
  engine.InstallScene(std::move(scene));
  // Creation and enabling go object by object, but no start comes before the last creation. The
  // inactive c leaves no entry.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"create a", "enable a", "create b", "enable b", "start a", "start b"}));
  journal.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"frame a", "frame b"}));
  // The inactive object is created when first shown, and starts before its first frame step.
  journal.clear();
  engine.FindByPath("c")->SetActive(true);
  engine.Step(1.0f / 60);
  // "start c" stands before "frame a" although a comes first in the scene: pending starts are
  // finished before any frame step.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"create c", "enable c", "start c", "frame a", "frame b", "frame c"}));
}

// A switch runs the old scene's disable and destroy steps before the new scene's steps, and its
// references read as empty at once; only the old objects' memory waits for the end of the next
// frame, so that the new scene is shown first.
TEST_F(EngineTest, ASceneSwitchRunsTheOldStepsFirstAndFreesTheOldSceneAfterTheNextFrame) {
  auto build = [](const char* name, bool freed) {
    auto scene = std::make_unique<Scene>(name);
    auto o = std::make_unique<SceneObject>(name);
    // Only the old scene needs the variant that journals its destructor.
    Recorder* r = freed ? o->AddComponent<Freed>() : o->AddComponent<Recorder>();
    r->label = name;
    scene->Adopt(std::move(o));
    return scene;
  };
  engine.InstallScene(build("old", true));
  engine.Step(1.0f / 60);
  // Taken while the old scene is in play, so that the switch itself must empty them.
  Ref<SceneObject> old(engine.FindByPath("old"));
  Ref<Recorder> oldRecorder(old->GetComponent<Recorder>());
  ASSERT_TRUE(old);
  journal.clear();
  engine.InstallScene(build("new", false));
  EXPECT_EQ(journal, (std::vector<std::string>{"disable old", "destroy old", "create new", "enable new",
                                               "start new"}));
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldRecorder);
  EXPECT_EQ(engine.FindByPath("old"), nullptr);
  journal.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"frame new", "freed old"}));
}

TEST_F(EngineTest, HidingStopsFrameStepsAndEndsRoutinesUnlessTheySurviveHiding) {
  Recorder* r = Make("r");
  engine.Step(0.01f);
  r->Wait(0.1f);
  r->Sturdy(0.1f);
  r->Owner().SetActive(false);
  // Drops "wait r" and "disable r", which came before the steps under test.
  journal.clear();
  // 20 steps of 0.02 make 0.4 seconds, well past both waits of 0.1, so a missing "waited r" means
  // an ended routine and not a pending one.
  for (int i = 0; i < 20; ++i)
    engine.Step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"sturdy done r"}));
  r->Owner().SetActive(true);
  engine.Step(0.02f);
  EXPECT_NE(Index("enable r"), SIZE_MAX);
  EXPECT_EQ(Index("waited r"), SIZE_MAX);  // the ended routine does not come back
}

TEST_F(EngineTest, RoutinesRunEagerlyAndWaitScaledSeconds) {
  Recorder* r = Make("r");
  journal.clear();
  r->Wait(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"wait r"}));  // ran inside the call
  engine.clock.timeScale = 0;
  // 100 steps of 0.1 are 10 unscaled seconds against a wait of 1, so a wait on unscaled time would
  // have ended here.
  for (int i = 0; i < 100; ++i)
    engine.Step(0.1f);
  EXPECT_EQ(Index("waited r"), SIZE_MAX);  // time scale 0 freezes the wait
  engine.clock.timeScale = 2;
  for (int i = 0; i < 4; ++i)
    engine.Step(0.1f);  // 0.8 scaled seconds
  EXPECT_EQ(Index("waited r"), SIZE_MAX);
  engine.Step(0.1f);  // 1.0
  EXPECT_NE(Index("waited r"), SIZE_MAX);
}

TEST_F(EngineTest, ARoutineStartedInsideAnotherRoutineRunsToTheEnd) {
  Recorder* r = Make("r");
  r->Outer();
  journal.clear();
  engine.Step(0.1f);
  // The first part of the nested routine runs inside the call to Wait, so its entry comes directly
  // before "outer done".
  EXPECT_EQ(Index("wait r"), Index("outer done") - 1);
  for (int i = 0; i < 5; ++i)
    engine.Step(0.1f);
  EXPECT_NE(Index("waited r"), SIZE_MAX);
}

TEST_F(EngineTest, DestructionTakesEffectAtTheEndOfTheFrame) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->Owner());
  Ref<SceneObject> childObj(&child->Owner());
  // Only the parent is named; the child must go with it.
  engine.Destroy(&parent->Owner());
  EXPECT_TRUE(childObj);  // still there until the frame ends
  journal.clear();
  engine.Step(0.01f);
  EXPECT_FALSE(childObj);
  EXPECT_NE(Index("destroy c"), SIZE_MAX);
  EXPECT_LT(Index("disable p"), Index("destroy p"));
}

TEST_F(EngineTest, ADelayedCallWhoseTargetWasDestroyedDoesNotRun) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  a->InvokeLater("Ping", 0.5f);
  b->InvokeLater("Ping", 0.5f);
  EXPECT_TRUE(a->IsInvoking("Ping"));
  engine.Destroy(&a->Owner());
  // Ten steps of 0.1 pass the delay of 0.5. The ping on b shows that the calls came due, and the
  // error count shows that the one for a was dropped silently.
  for (int i = 0; i < 10; ++i)
    engine.Step(0.1f);
  EXPECT_EQ(b->pings, 1);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
  // An unknown name is logged by the call itself, with no step in between. This comes after the
  // count of errors because it adds one.
  b->InvokeLater("NoSuchOperation", 0.1f);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "NoSuchOperation"));
}

TEST_F(EngineTest, AHugeFirstFrameDeltaCountsAsTheCap) {
  Recorder* r = Make("r");
  r->Wait(2.0f);
  // Taken whole, 1000 seconds would end the wait of 2; the cap keeps it pending.
  engine.Step(1000.0f);
  EXPECT_FLOAT_EQ(engine.clock.deltaTime, engine.clock.maximumDelta);
  EXPECT_EQ(Index("waited r"), SIZE_MAX);
  // NaN fails every ordered comparison, so a cap alone need not stop it; the step must count as
  // zero time.
  engine.Step(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(engine.clock.deltaTime, 0.0f);
}

TEST_F(EngineTest, MessagesReachEveryAnsweringComponentAndUnansweredOnesAreLogged) {
  Recorder* r = Make("r");
  auto* second = r->Owner().AddComponent<Recorder>();
  SendMessage(r->Owner(), "Ping");
  EXPECT_EQ(r->pings, 1);
  EXPECT_EQ(second->pings, 1);
  // Recorder describes no such operation, so neither component answers.
  SendMessage(r->Owner(), "Pong");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Pong"));
}

TEST_F(EngineTest, ClonesPointInsideTheCopyAndKeepOutsideReferences) {
  Recorder* outside = Make("outside");
  Recorder* root = Make("root");
  Recorder* child = Make("child", &root->Owner());
  // Three references stay inside the copied tree, down to the child and back up to the root, and
  // must lead to the copies. child->other leaves the tree and must keep its target.
  root->other = &child->Owner();
  root->peer = child;
  child->other = &outside->Owner();
  child->peer = root;
  root->GetPlacement().SetLocalPosition({10, 20, 0});
  journal.clear();
  SceneObject* copy = engine.Instantiate(root->Owner(), &outside->Owner());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "root");
  EXPECT_EQ(copy->Parent(), &outside->Owner());
  auto* copyRoot = copy->GetComponent<Recorder>();
  ASSERT_EQ(copy->Children().size(), 1u);
  SceneObject* copyChildObj = copy->Children()[0];
  auto* copyChild = copyChildObj->GetComponent<Recorder>();
  EXPECT_EQ(copyRoot->other.get(), copyChildObj);
  EXPECT_EQ(copyRoot->peer.get(), copyChild);
  EXPECT_EQ(copyChild->peer.get(), copyRoot);
  EXPECT_EQ(copyChild->other.get(), &outside->Owner());
  // The local position is carried over as it was, though the copy has a new parent.
  EXPECT_EQ(copy->GetPlacement().LocalPosition(), (Vec3{10, 20, 0}));
  // Created inside the call, started before the first frame step.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"create root", "enable root", "create child", "enable child"}));
  journal.clear();
  engine.Step(0.01f);
  EXPECT_LT(Index("start root"), Index("frame root"));
}

TEST_F(EngineTest, KeptObjectsSurviveASceneChangeAndAreStillFound) {
  Recorder* music = Make("music");
  music->Owner().tag = "Music";
  Make("other");
  // "other" is not kept and goes with the old scene, which shows that the scene really changed.
  engine.KeepAcrossLoads(&music->Owner());
  engine.InstallScene(std::make_unique<Scene>("Next"));
  EXPECT_EQ(engine.SceneName(), "Next");
  EXPECT_EQ(engine.FindWithTag("Music"), &music->Owner());
  EXPECT_EQ(engine.Find("other"), nullptr);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPosition) {
  SceneObject* a = engine.CreateObject("a");
  SceneObject* b = engine.CreateObject("b");
  a->GetPlacement().SetLocalPosition({100, 50, 0});
  a->GetPlacement().localScale = {2, 2, 1};
  b->GetPlacement().SetLocalPosition({30, 40, 5});
  // The second argument asks for the world position to be kept. With the parent at (100, 50, 0)
  // and scale (2, 2, 1), the local position becomes (30 - 100) / 2 = -35, (40 - 50) / 2 = -5 and 5
  // / 1 = 5.
  b->SetParent(a, true);
  EXPECT_EQ(b->GetPlacement().WorldPosition(), (Vec3{30, 40, 5}));
  EXPECT_EQ(b->GetPlacement().LocalPosition(), (Vec3{-35, -5, 5}));
  EXPECT_EQ(b->SiblingIndex(), 0);
  SceneObject* c = engine.CreateObject("c", a);
  c->SetAsFirstSibling();
  EXPECT_EQ(a->Children()[0], c);
  EXPECT_EQ(engine.Find("a/b"), b);
  // c is a sibling of b and not its parent, so each part of a path must match the real tree.
  EXPECT_EQ(engine.Find("c/b"), nullptr);
}

}  // namespace
