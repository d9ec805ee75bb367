// The hover under the mouse: the hit test gives the answer of a plain walk of every object on
// random trees, an object that an animation slides under a resting pointer takes the hover and
// loses it as it slides on, and an object hidden, disabled or destroyed while hovered lets go of it.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

// The hit test as the drawing order defines it, one object at a time through ScreenRectOf: every
// object of every root canvas, the last hit drawn wins.
void ReferenceHits(SceneObject* o, Vec2 p, SceneObject*& top) {
  if (!o->ActiveSelf() || o->MarkedForDestruction()) return;
  UiRect* rect = o->GetUiRect();
  bool inside = rect && ScreenRectOf(*rect).Contains(p);
  if (inside)
    for (auto& c : o->Components())
      if (auto* g = c->As<Graphic>(); g && g->enabled && g->raycastTarget && g->IsActiveAndEnabled()) top = o;
  if (o->GetComponent<ScrollView>() && !inside) return;
  for (SceneObject* child : o->Children())
    ReferenceHits(child, p, top);
}

SceneObject* ReferenceTopmost(Engine& engine, Vec2 p) {
  std::vector<Canvas*> roots;
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    if (Canvas* c = o->GetComponent<Canvas>(); c && Canvas::RootOf(*o) == c) {
      roots.push_back(c);
      return false;
    }
    return true;
  });
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  SceneObject* top = nullptr;
  for (Canvas* c : roots)
    ReferenceHits(c->OwnerPtr(), p, top);
  return top;
}

std::string NameOf(const SceneObject* o) {
  return o ? o->Path() : "(nothing)";
}

// A random UI under `canvas`: stretched and fixed anchors, pivots, scales (mirrored too), hidden
// objects, graphics that do not take the pointer, scroll views, a nested canvas and a plain object
// between UI elements.
void GrowTree(Engine& engine, SceneObject* canvas, std::mt19937& rng, int count,
              std::vector<SceneObject*>& all) {
  auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto chance = [&](float p) { return pick(0, 1) < p; };
  std::vector<SceneObject*> parents{canvas};
  for (int i = 0; i < count; ++i) {
    SceneObject* parent = parents[std::uniform_int_distribution<size_t>(0, parents.size() - 1)(rng)];
    std::string name = "N" + std::to_string(i);
    if (chance(0.05f)) {
      // A plain object: its children's parent rectangle is empty, its position is its own.
      SceneObject* plain = engine.CreateObject(name, parent);
      plain->GetPlacement().SetLocalPosition({pick(-100, 100), pick(-100, 100), 0});
      plain->GetPlacement().localScale = {pick(0.5f, 2), pick(0.5f, 2), 1};
      parents.push_back(plain);
      continue;
    }
    SceneObject* o = engine.CreateUiObject(name, parent);
    UiRect* r = o->GetUiRect();
    if (chance(0.3f)) {
      r->anchorMin = {pick(0, 0.5f), pick(0, 0.5f)};
      r->anchorMax = {pick(0.5f, 1), pick(0.5f, 1)};
      r->sizeDelta = {pick(-40, 40), pick(-40, 40)};
    } else {
      r->anchorMin = r->anchorMax = {pick(0, 1), pick(0, 1)};
      r->sizeDelta = {pick(5, 300), pick(5, 200)};
    }
    r->pivot = {pick(0, 1), pick(0, 1)};
    r->anchoredPosition = {pick(-300, 300), pick(-200, 200)};
    r->z = pick(-5, 5);
    if (chance(0.2f)) r->localScale = {chance(0.2f) ? -1.0f : pick(0.5f, 1.5f), pick(0.5f, 1.5f), 1};
    if (chance(0.7f)) {
      Graphic* g =
          chance(0.8f) ? static_cast<Graphic*>(o->AddComponent<Image>()) : o->AddComponent<TextLabel>();
      g->enabled = !chance(0.1f);
      g->raycastTarget = !chance(0.15f);
    }
    if (chance(0.08f)) o->AddComponent<ScrollView>();
    if (chance(0.03f)) o->AddComponent<Canvas>();  // nested: drawn with its root
    if (chance(0.08f)) o->SetActive(false);
    parents.push_back(o);
    all.push_back(o);
  }
}

TEST(HitTestTest, RandomTreesGiveTheAnswerOfAWalkOfEveryObject) {
  RegisterEngineTypes(TypeRegistry::Get());
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Engine engine;
    InstallUi(engine);
    std::vector<SceneObject*> all;
    // Two overlay canvases whose sort orders decide which is on top, one of them placed under a
    // plain object, and a canvas drawn through the main camera.
    SceneObject* first = engine.CreateUiObject("First");
    first->AddComponent<Canvas>()->sortOrder = static_cast<int>(seed % 3) - 1;
    SceneObject* holder = engine.CreateObject("Holder");
    holder->GetPlacement().SetLocalPosition({pick(-50, 50), pick(-50, 50), 0});
    SceneObject* second = engine.CreateUiObject("Second", holder);
    second->AddComponent<Canvas>();
    SceneObject* camObj = engine.CreateObject("Main Camera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->size = 5;
    cam->SetPosition({pick(-2, 2), pick(-2, 2), -10});
    SceneObject* third = engine.CreateUiObject("Third");
    Canvas* through = third->AddComponent<Canvas>();
    through->renderMode = RenderMode::camera;
    through->planeDistance = 10;
    through->sortOrder = static_cast<int>(seed % 2);
    for (SceneObject* canvas : {first, second, third})
      GrowTree(engine, canvas, rng, 60, all);
    engine.RunPendingStarts();
    engine.RunLayout();
    // Marked for destruction but still there until the frame ends: no longer hit.
    engine.Destroy(all[seed % all.size()]);

    std::vector<Vec2> points;
    for (int i = 0; i < 300; ++i)
      points.push_back({pick(-20, 1300), pick(-20, 740)});
    // Exact corners and centres, where rounding would show.
    for (SceneObject* o : all) {
      Rect2 r = ScreenRectOf(*o->GetUiRect());
      points.push_back({r.x, r.y});
      points.push_back({r.x + r.width, r.y + r.height});
      points.push_back({r.x + r.width / 2, r.y + r.height / 2});
    }
    int hits = 0;
    for (Vec2 p : points) {
      SceneObject* expected = ReferenceTopmost(engine, p);
      SceneObject* got = TopmostHit(engine, p);
      ASSERT_EQ(got, expected) << "seed " << seed << " at " << p.x << ", " << p.y << ": " << NameOf(got)
                               << " instead of " << NameOf(expected);
      hits += got != nullptr;
    }
    // The trees are busy enough that most points land on something, but not all.
    EXPECT_GT(hits, 0) << "seed " << seed;
    EXPECT_LT(hits, static_cast<int>(points.size())) << "seed " << seed;
  }
}

// Moves its UI element by a constant velocity every frame, as an animation does.
class Slide : public Component {
 public:
  Vec2 velocity;  // screen pixels per second
  void OnUpdate() override {
    UiRect* r = Owner().GetUiRect();
    float dt = Engine::Current().clock.deltaTime;
    r->anchoredPosition = {r->anchoredPosition.x + velocity.x * dt, r->anchoredPosition.y + velocity.y * dt};
  }
};

using HoverTest = ui_test::UiTest;

TEST_F(HoverTest, AnObjectSlidingUnderAStillPointerTakesTheHoverAndLosesItAsItSlidesOn) {
  const Vec2 pointer{400, 300};
  Button* below = AddButton("Below", pointer);
  Button* slider = AddButton("Slider", {100, 300});
  // Frames of 1/16 s, so that the slider moves exactly 10 pixels a frame.
  const float frameTime = 0.0625f;
  slider->Owner().AddComponent<Slide>()->velocity = {160, 0};
  engine.input.SetMousePosition(pointer);
  Frame(frameTime);
  EXPECT_EQ(below->state, SelectionState::Highlighted);

  // The hover of a frame is taken before that frame's steps move the slider, so it answers for
  // where the slider was when the frame began.
  int framesOver = 0;
  bool leftAgain = false;
  for (int frame = 0; frame < 80; ++frame) {
    bool over = ScreenRectOf(*slider->Owner().GetUiRect()).Contains(pointer);
    Frame(frameTime);
    framesOver += over;
    leftAgain = leftAgain || (framesOver > 0 && !over);
    ASSERT_EQ(slider->state, over ? SelectionState::Highlighted : SelectionState::Normal)
        << "frame " << frame;
    ASSERT_EQ(below->state, over ? SelectionState::Normal : SelectionState::Highlighted) << "frame " << frame;
  }
  EXPECT_EQ(framesOver, 11) << "100 pixels wide at 10 a frame, edges included";
  EXPECT_TRUE(leftAgain);
}

TEST_F(HoverTest, HiddenDisabledOrDestroyedWhileHoveredLetsGoOfTheHover) {
  const Vec2 pointer{400, 300};
  Button* below = AddButton("Below", pointer);
  SceneObject* panel = Element("Panel", pointer, {200, 200});
  Button* top = AddButton("Top", {100, 100}, {100, 60}, panel);  // the panel's centre is the pointer
  engine.input.SetMousePosition(pointer);
  Frame();
  ASSERT_EQ(top->state, SelectionState::Highlighted);
  ASSERT_EQ(below->state, SelectionState::Normal);

  struct Step {
    const char* what;
    std::function<void()> change;
    SelectionState top, below;
  };
  Image* topImage = top->Owner().GetComponent<Image>();
  const std::vector<Step> steps = {
      {"top hidden", [&] { top->Owner().SetActive(false); }, SelectionState::Highlighted,
       SelectionState::Highlighted},
      {"top shown", [&] { top->Owner().SetActive(true); }, SelectionState::Highlighted,
       SelectionState::Normal},
      {"panel hidden", [&] { panel->SetActive(false); }, SelectionState::Highlighted,
       SelectionState::Highlighted},
      {"panel shown", [&] { panel->SetActive(true); }, SelectionState::Highlighted, SelectionState::Normal},
      // Not interactable: shown disabled, and it still covers what lies below.
      {"top not interactable", [&] { top->interactable = false; }, SelectionState::Disabled,
       SelectionState::Normal},
      {"top interactable", [&] { top->interactable = true; }, SelectionState::Highlighted,
       SelectionState::Normal},
      {"top's image off", [&] { topImage->enabled = false; }, SelectionState::Normal,
       SelectionState::Highlighted},
      {"top's image on", [&] { topImage->enabled = true; }, SelectionState::Highlighted,
       SelectionState::Normal},
  };
  for (const Step& s : steps) {
    s.change();
    Frame();
    // A hidden button keeps the look it had; only the shown ones are looked at.
    EXPECT_EQ(top->state, s.top) << s.what;
    EXPECT_EQ(below->state, s.below) << s.what;
  }

  // Destroyed by its own click: the same frame's hover already passes to the button below.
  Ref<SceneObject> topRef(&top->Owner());
  top->onClick.AddListener([&] { engine.Destroy(topRef.get()); });
  Click(pointer);
  EXPECT_EQ(clicked, "Top;");
  EXPECT_FALSE(topRef);
  EXPECT_EQ(below->state, SelectionState::Highlighted);

  // Destroyed while a press on it is held under the resting pointer: nothing is left pointing at it.
  Ref<SceneObject> belowRef(&below->Owner());
  MouseDown(pointer);
  EXPECT_EQ(below->state, SelectionState::Pressed);
  engine.Destroy(belowRef.get());
  Frame();
  EXPECT_FALSE(belowRef);
  Frame();
  MouseUp(pointer);
  Frame();
  EXPECT_EQ(clicked, "Top;");
  EXPECT_EQ(RaycastTopmost(engine, pointer), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

}  // namespace
