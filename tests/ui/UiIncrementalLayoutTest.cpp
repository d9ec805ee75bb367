// The kept, incremental layout against the full one: random sequences of changes to a small UI tree
// (rectangles, settings, screen size, child lists, activity, scrolling, copies and destruction)
// must leave every rectangle exactly where a full layout puts it; and a settled frame runs no step,
// a change reruns only what it reaches.
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFrameSystem.h"

using namespace askisi;

namespace {

SceneObject* Ui(Engine& engine, const std::string& name, SceneObject* parent, Vec2 size,
                std::vector<float> anchors = {0.5f, 0.5f, 0.5f, 0.5f}) {
  SceneObject* o = engine.CreateUiObject(name, parent);
  UiRect* r = o->GetUiRect();
  r->SetAnchors(anchors);
  r->sizeDelta = size;
  return o;
}

// Canvas
//   Grid (GridLayout)           six cells; the third holds a fitted VerticalLayout of three
//   View (ScrollView)           its content a fitted VerticalLayout of five rows
//   Side (PortraitRect)
//   Panel                       a nested canvas with one child
// Refs: a random change may destroy any of them.
struct Tree {
  Ref<Canvas> canvas;
  Ref<GridLayout> grid;
  Ref<VerticalLayout> stack;
  Ref<VerticalLayout> list;
  Ref<ScrollView> view;
  Ref<PortraitRect> side;
};

Tree Build(Engine& engine) {
  Tree t;
  SceneObject* root = Ui(engine, "Canvas", nullptr, {0, 0}, {0, 0, 1, 1});
  t.canvas = root->AddComponent<Canvas>();
  t.canvas->referenceSize = {1280, 720};
  SceneObject* grid = Ui(engine, "Grid", root, {-100, -300}, {0, 0, 1, 1});
  t.grid = grid->AddComponent<GridLayout>();
  t.grid->cellSize = {120, 80};
  t.grid->spacing = {10, 10};
  t.grid->columns = 3;
  t.grid->portraitColumns = 2;
  for (int i = 0; i < 6; ++i)
    Ui(engine, "G" + std::to_string(i), grid, {50, 50});
  t.stack = grid->Child(2)->AddComponent<VerticalLayout>();
  t.stack->fitContent = true;
  for (int i = 0; i < 3; ++i)
    Ui(engine, "S" + std::to_string(i), grid->Child(2), {40, 20.0f + 5 * i});
  SceneObject* view = Ui(engine, "View", root, {300, 200});
  SceneObject* content = Ui(engine, "Content", view, {0, 100}, {0, 1, 1, 1});
  t.list = content->AddComponent<VerticalLayout>();
  t.list->fitContent = true;
  for (int i = 0; i < 5; ++i)
    Ui(engine, "Row" + std::to_string(i), content, {0, 60});
  t.view = view->AddComponent<ScrollView>();
  t.view->content = Ref<UiRect>(content->GetUiRect());
  SceneObject* side = Ui(engine, "Side", root, {200, 100});
  t.side = side->AddComponent<PortraitRect>();
  t.side->SetAnchors({0, 0, 1, 0});
  t.side->size = {0, 90};
  SceneObject* panel = Ui(engine, "Panel", root, {400, 300});
  panel->AddComponent<Canvas>();
  Ui(engine, "Inside", panel, {40, 40}, {0, 0, 1, 1});
  return t;
}

// Every object's rectangle (and every scroll position), one line per object in scene order.
std::string Dump(Engine& engine) {
  std::ostringstream out;
  out.precision(9);
  auto v2 = [&](Vec2 v) { out << ' ' << v.x << ',' << v.y; };
  engine.ForEachObject([&](SceneObject* o) {
    out << o->Path() << (o->ActiveSelf() ? "" : " (hidden)");
    if (UiRect* r = o->GetUiRect()) {
      v2(r->anchorMin);
      v2(r->anchorMax);
      v2(r->pivot);
      v2(r->anchoredPosition);
      v2(r->sizeDelta);
      out << ' ' << r->localScale.x << ',' << r->localScale.y << ' ' << r->z;
    }
    if (ScrollView* s = o->GetComponent<ScrollView>()) out << " scroll " << s->scrollPosition;
    out << '\n';
    return true;
  });
  return out.str();
}

// Plays `steps` random changes from `seed`, each followed by a frame or a bare layout, and returns
// the dump after each.
std::vector<std::string> Play(bool incremental, uint32_t seed, int steps) {
  Log::Clear();
  RegisterEngineTypes(TypeRegistry::Get());
  Engine engine;
  auto system = std::make_unique<UiFrameSystem>();
  system->incrementalLayout = incremental;
  engine.AddSystem(std::move(system));
  Tree t = Build(engine);
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  auto number = [&](int lo, int hi) { return static_cast<float>(lo + pick(hi - lo + 1)); };
  std::vector<std::string> dumps;
  int made = 0;
  for (int step = 0; step < steps; ++step) {
    std::vector<SceneObject*> all;
    engine.ForEachObject([&](SceneObject* o) {
      all.push_back(o);
      return true;
    });
    SceneObject* o = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    UiRect* r = o->GetUiRect();
    bool isRoot = o->Parent() == nullptr;
    switch (pick(14)) {
      case 0:
        if (r) r->anchoredPosition = {number(-50, 50), number(-50, 50)};
        break;
      case 1:
        if (r) r->sizeDelta = {number(-20, 150), number(-20, 150)};
        break;
      case 2:
        if (r) r->SetAnchors({number(0, 2) / 2, number(0, 2) / 2, number(1, 2) / 2, number(1, 2) / 2});
        break;
      case 3:
        if (!isRoot) o->SetActive(!o->ActiveSelf());
        break;
      case 4:
        o->SetSiblingIndex(pick(4));
        break;
      case 5: {
        SceneObject* to = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
        if (!isRoot && to != o && !to->IsDescendantOf(o) && to->GetUiRect()) o->SetParent(to, pick(2) == 0);
        break;
      }
      case 6:
        if (r) Ui(engine, "New" + std::to_string(made++), o, {number(10, 80), number(10, 80)});
        break;
      case 7:
        if (!isRoot) engine.Destroy(o);
        break;
      case 8:
        if (!isRoot && r) engine.Instantiate(*o, o->Parent());
        break;
      case 9: {
        LayoutGroup* g = pick(2) ? static_cast<LayoutGroup*>(t.grid.get()) : t.stack.get();
        if (!g) break;
        if (GridLayout* grid = t.grid.get(); grid == g && pick(2)) grid->columns = pick(5);
        g->spacing = {number(0, 20), number(0, 20)};
        g->padding[static_cast<size_t>(pick(4))] = number(0, 30);
        if (pick(3) == 0) g->cellSize = {number(0, 150), number(0, 100)};
        if (VerticalLayout* stack = t.stack.get(); stack && pick(4) == 0)
          stack->fitContent = !stack->fitContent;
        if (pick(4) == 0) g->centre = !g->centre;
        break;
      }
      case 10:
        engine.screenSize = pick(2) ? Vec2{1280, 720} : (pick(2) ? Vec2{720, 1280} : Vec2{1024, 768});
        break;
      case 11:
        if (t.view) t.view->scrollPosition = number(-2, 6) / 4;
        break;
      case 12:
        if (t.side) {
          t.side->position = {number(-40, 40), number(0, 40)};
          t.side->size = {number(0, 300), number(40, 120)};
        }
        break;
      case 13:
        if (t.canvas) {
          t.canvas->referenceSize = pick(2) ? Vec2{1280, 720} : Vec2{800, 600};
          t.canvas->screenMatchMode = pick(2) ? ScreenMatchMode::fit : ScreenMatchMode::matchWidthOrHeight;
        }
        break;
    }
    if (pick(3) == 0)
      engine.RunLayout();
    else
      engine.Step(1.0f / 60);
    dumps.push_back(Dump(engine));
  }
  return dumps;
}

TEST(IncrementalLayoutTest, RandomChangesLeaveWhatAFullLayoutLeaves) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::vector<std::string> full = Play(false, seed, 60);
    std::vector<std::string> kept = Play(true, seed, 60);
    ASSERT_EQ(full.size(), kept.size());
    for (size_t i = 0; i < full.size(); ++i)
      ASSERT_EQ(kept[i], full[i]) << "seed " << seed << ", after change " << i;
  }
}

// Counts steps: after a frame with no change none runs; a change reruns its own step and the ones
// whose state it reaches, and nothing else.
TEST(IncrementalLayoutTest, OnlyWhatAChangeReachesIsLaidOutAgain) {
  Log::Clear();
  RegisterEngineTypes(TypeRegistry::Get());
  Engine engine;
  auto owned = std::make_unique<UiFrameSystem>();
  UiFrameSystem* system = owned.get();
  engine.AddSystem(std::move(owned));
  Tree t = Build(engine);
  // A fitted list in a grid cell never settles (the grid sets the cell's height, the list its
  // own, every frame), so here it keeps the cell's height.
  t.stack->fitContent = false;
  engine.Step(1.0f / 60);
  EXPECT_EQ(system->Layout().Tracked(), 7u);  // two canvases, the portrait rect, three groups, the view
  EXPECT_GT(system->Layout().StepsRun(), 0u);
  engine.Step(1.0f / 60);

  struct Case {
    const char* change;
    std::function<void()> apply;
    size_t steps;
  };
  SceneObject* cell = t.grid->Owner().Child(2);
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0},
      {"the inner list's spacing",
       [&] {
         t.stack->spacing = {0, 7};
       },
       1},
      // The grid puts the cell back to its size, so the list inside sees no change.
      {"a grid cell's size, written over",
       [&] {
         cell->GetUiRect()->sizeDelta = {10, 10};
       },
       1},
      // A new cell size reaches the list inside the cell.
      {"the grid's cell size",
       [&] {
         t.grid->cellSize = {130, 90};
       },
       2},
      {"the scroll position", [&] { t.view->scrollPosition = 0.5f; }, 1},
      {"a row of the scrolled list", [&] { t.list->Owner().Child(0)->GetUiRect()->sizeDelta.y = 80; }, 2},
  };
  for (const Case& c : cases) {
    c.apply();
    engine.Step(1.0f / 60);
    EXPECT_EQ(system->Layout().StepsRun(), c.steps) << c.change;
    engine.Step(1.0f / 60);
    EXPECT_EQ(system->Layout().StepsRun(), 0u) << c.change << ", the frame after";
  }
  // A shape change (a new child) lays everything out again once, then settles.
  Ui(engine, "Extra", &t.grid->Owner(), {5, 5});
  engine.Step(1.0f / 60);
  EXPECT_EQ(system->Layout().Tracked(), 7u);
  engine.Step(1.0f / 60);
  EXPECT_EQ(system->Layout().StepsRun(), 0u);
  // Hiding the grid drops it and the list inside from the lists.
  t.grid->Owner().SetActive(false);
  engine.Step(1.0f / 60);
  EXPECT_EQ(system->Layout().Tracked(), 5u);
}

}  // namespace
