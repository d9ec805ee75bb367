// The hover hit test: it lists the objects under the canvases once per shape of the tree, yet
// must give what a walk of the whole tree gives after rectangles move, flags change, canvases
// re-sort, objects hide or scroll views clip, with the pointer still.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/UiFixture.h"

namespace ui_test {
namespace {

using askisi::SceneObject;
using askisi::Vec2;

// The plain rule, walked over the whole tree: canvases by sort order then scene order, depth
// first, a later hit drawn over an earlier one, a scroll view's children only inside it.
void WalkHits(SceneObject* o, Vec2 p, SceneObject*& top) {
  if (!o->ActiveSelf() || o->MarkedForDestruction()) return;
  askisi::UiRect* rect = o->GetUiRect();
  bool inside = rect && askisi::ScreenRectOf(*rect).Contains(p);
  if (inside)
    for (auto& c : o->Components())
      if (auto* g = c->As<askisi::Graphic>(); g && g->enabled && g->raycastTarget && g->IsActiveAndEnabled())
        top = o;
  if (o->GetComponent<askisi::ScrollView>() && !inside) return;
  for (SceneObject* child : o->Children())
    WalkHits(child, p, top);
}

SceneObject* WalkTopmost(askisi::Engine& engine, Vec2 p) {
  std::vector<askisi::Canvas*> roots;
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    if (auto* c = o->GetComponent<askisi::Canvas>(); c && askisi::Canvas::RootOf(*o) == c) {
      roots.push_back(c);
      return false;
    }
    return true;
  });
  std::stable_sort(roots.begin(), roots.end(),
                   [](askisi::Canvas* a, askisi::Canvas* b) { return a->sortOrder < b->sortOrder; });
  SceneObject* top = nullptr;
  for (askisi::Canvas* c : roots)
    WalkHits(c->OwnerPtr(), p, top);
  return top;
}

class UiRaycastTest : public UiTest {};

TEST_F(UiRaycastTest, AButtonMovedUnderAStillPointerTakesTheHoverAndASettledFrameListsNothing) {
  askisi::Button* left = AddButton("Left", {200, 300});
  askisi::Button* right = AddButton("Right", {600, 300});
  engine.input.SetMousePosition({200, 300});
  Frame();
  EXPECT_EQ(left->state, askisi::SelectionState::Highlighted);
  int builds = askisi::RaycastListBuilds();
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(askisi::RaycastListBuilds(), builds) << "a settled frame lists the tree again";

  // Game code moves the right button over the pointer: no change of tree, still a new answer.
  right->Owner().GetUiRect()->anchoredPosition = {210, 300};
  Frame();
  EXPECT_EQ(right->state, askisi::SelectionState::Highlighted);
  EXPECT_EQ(left->state, askisi::SelectionState::Normal);
  EXPECT_EQ(askisi::RaycastListBuilds(), builds);
  // Its image stops taking the pointer: the one below answers again.
  right->Owner().GetComponent<askisi::Image>()->raycastTarget = false;
  Frame();
  EXPECT_EQ(left->state, askisi::SelectionState::Highlighted);
  // A new object changes the tree's shape: listed once more, and found.
  askisi::Button* over = AddButton("Over", {200, 300});
  Frame();
  EXPECT_EQ(over->state, askisi::SelectionState::Highlighted);
  EXPECT_EQ(askisi::RaycastListBuilds(), builds + 1);
}

// Random scenes and random changes between tests, at random points: the listed answer is the
// walked one every time.
TEST_F(UiRaycastTest, AfterAnyChangeTheAnswerIsThatOfAWalkOfTheWholeTree) {
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto* second = engine.CreateUiObject("Second");
  auto* secondCanvas = second->AddComponent<askisi::Canvas>();
  std::vector<SceneObject*> objects{canvasObject, second};
  for (int i = 0; i < 60; ++i) {
    SceneObject* parent = objects[static_cast<size_t>(pick(static_cast<int>(objects.size())))];
    SceneObject* o = Element("E" + std::to_string(i), {float(pick(1280)), float(pick(720))},
                             {float(40 + pick(300)), float(40 + pick(300))}, parent);
    if (pick(3) > 0) o->AddComponent<askisi::Image>();
    if (pick(4) == 0) o->AddComponent<askisi::TextLabel>()->raycastTarget = pick(2) == 0;
    if (pick(8) == 0) o->AddComponent<askisi::ScrollView>();
    objects.push_back(o);
  }
  Frame();
  int mismatches = 0, hits = 0;
  for (int round = 0; round < 400; ++round) {
    SceneObject* o = objects[static_cast<size_t>(2 + pick(static_cast<int>(objects.size()) - 2))];
    switch (pick(6)) {
      case 0:
        o->GetUiRect()->anchoredPosition = {float(pick(1280)), float(pick(720))};
        break;
      case 1:
        o->SetActive(!o->ActiveSelf());
        break;
      case 2:
        if (auto* im = o->GetComponent<askisi::Image>()) im->raycastTarget = !im->raycastTarget;
        break;
      case 3:
        if (auto* im = o->GetComponent<askisi::Image>()) im->enabled = !im->enabled;
        break;
      case 4:
        secondCanvas->sortOrder = pick(3) - 1;
        break;
      case 5:
        o->GetUiRect()->sizeDelta = {float(20 + pick(400)), float(20 + pick(400))};
        break;
    }
    for (int k = 0; k < 5; ++k) {
      Vec2 p{float(pick(1280)), float(pick(720))};
      SceneObject* walked = WalkTopmost(engine, p);
      hits += walked != nullptr;
      if (askisi::RaycastTopmost(engine, p) != walked) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(hits, 200) << "the random scene should be hit often enough to test something";
}

}  // namespace
}  // namespace ui_test
