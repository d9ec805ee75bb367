// What a frame skips: the main camera and the current event system come from the lists of their
// instances (they must still answer as a walk of the scene would), and a step reuses the layout the
// player drew last unless something has changed since.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/reflect/CoreTypes.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

using namespace askisi;

namespace {

class FrameShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterCoreTypes(TypeRegistry::Get()); }
  Engine engine;
};

TEST_F(FrameShortcutsTest, TheMainCameraIsTheOneAWalkOfTheSceneFinds) {
  EXPECT_EQ(Camera::Main(), nullptr);
  // Created first, but second in scene order.
  SceneObject* late = engine.CreateObject("Late");
  SceneObject* early = engine.CreateObject("Early");
  auto* lateCam = late->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), lateCam);
  late->SetParent(engine.CreateObject("Holder"));
  auto* earlyCam = early->AddComponent<Camera>();
  ASSERT_EQ(engine.FindComponents<Camera>().front(), earlyCam);
  EXPECT_EQ(Camera::Main(), earlyCam);

  earlyCam->main = false;
  EXPECT_EQ(Camera::Main(), lateCam);
  late->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  earlyCam->main = true;
  EXPECT_EQ(Camera::Main(), earlyCam);

  // A copy counts as soon as it is in play, and a camera on a scene not yet in play does not.
  SceneObject* copy = engine.Instantiate(*early);
  engine.Destroy(early);
  engine.Step(0.01f);
  ASSERT_NE(copy->GetComponent<Camera>(), nullptr);
  EXPECT_EQ(Camera::Main(), copy->GetComponent<Camera>());
  auto built = std::make_unique<SceneObject>("Elsewhere");
  auto* elsewhere = built->AddComponent<Camera>();
  EXPECT_NE(Camera::Main(), elsewhere);
  engine.Destroy(copy);
  engine.Step(0.01f);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(FrameShortcutsTest, TheCurrentEventSystemIsTheFirstActiveOneInSceneOrder) {
  SceneObject* a = engine.CreateObject("A");
  SceneObject* b = engine.CreateObject("B");
  auto* second = b->AddComponent<EventSystem>();
  auto* first = a->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), first);
  a->SetActive(false);
  EXPECT_EQ(EventSystem::Current(), second);
  engine.Destroy(second);
  engine.Step(0.01f);
  EXPECT_EQ(EventSystem::Current(), nullptr);
  a->SetActive(true);
  EXPECT_EQ(EventSystem::Current(), first);
}

class CountingLayout : public FrameSystem {
 public:
  explicit CountingLayout(int& count) : count_(count) {}
  void LayoutPhase(Engine&) override { ++count_; }

 private:
  int& count_;
};

TEST_F(FrameShortcutsTest, AStepReusesAKeptLayoutUnlessTheScreenOrAStartChangedIt) {
  int layouts = 0;
  engine.AddSystem(std::make_unique<CountingLayout>(layouts));
  engine.Step(0.01f);
  engine.Step(0.01f);
  EXPECT_EQ(layouts, 2) << "without a kept layout every step lays out";

  engine.RunLayout();  // as the renderer does
  engine.KeepLayout();
  engine.Step(0.01f);
  EXPECT_EQ(layouts, 3) << "the kept layout is used once";
  engine.Step(0.01f);
  EXPECT_EQ(layouts, 4) << "and only by the next step";

  engine.KeepLayout();
  engine.screenSize = {720, 1280};
  engine.Step(0.01f);
  EXPECT_EQ(layouts, 5) << "a new screen size lays out again";

  engine.KeepLayout();
  engine.CreateObject("New")->AddComponent<Camera>();  // starts at the next step
  engine.Step(0.01f);
  EXPECT_EQ(layouts, 6) << "a component that starts may move things";
}

}  // namespace
