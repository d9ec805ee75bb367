// The UI kit's registration, installation and hit testing.
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Appearance.h"
#include "engine/ui/BarChart.h"
#include "engine/ui/Button.h"
#include "engine/ui/CancelHandler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MessageOverlay.h"
#include "engine/ui/PagedGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PortraitRect.h"
#include "engine/ui/PreferenceChoice.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFrameSystem.h"

namespace askisi {

void RegisterUiTypes(TypeRegistry& r) {
  // Bases before the classes that name them.
  r.Add<Canvas>("Canvas");
  r.Add<Graphic>("Graphic");
  r.Add<TextLabel>("TextLabel");
  r.Add<Image>("Image");
  r.Add<Selectable>("Selectable");
  r.Add<Button>("Button");
  r.Add<ClickButton>("ClickButton");
  r.Add<TextInputField>("TextInputField");
  r.Add<EventSystem>("EventSystem");
  r.Add<PointerEvents>("PointerEvents");
  r.Add<Animator>("Animator");
  r.Add<LegacyAnimation>("LegacyAnimation");
  r.Add<LayoutGroup>("LayoutGroup");
  r.Add<GridLayout>("GridLayout");
  r.Add<VerticalLayout>("VerticalLayout");
  r.Add<ScrollView>("ScrollView");
  r.Add<PagedGroup>("PagedGroup");
  r.Add<PortraitRect>("PortraitRect");
  r.Add<CancelHandler>("CancelHandler");
  r.Add<MessageOverlay>("MessageOverlay");
  r.Add<PreferenceChoice>("PreferenceChoice");
  r.Add<BarChart>("BarChart");
}

void InstallUi(Engine& engine) {
  engine.AddSystem(std::make_unique<UiFrameSystem>());
  // After the layout: the learner's text size, palette and font on every label and image.
  engine.AddSystem(std::make_unique<AppearanceSystem>());
}

namespace {
// World corners to a screen rectangle through a camera (no rotation: two corners suffice).
Rect2 ThroughCamera(const UiRect& rect, const Camera& cam) {
  auto c = rect.WorldCorners();
  Vec3 a = cam.WorldToScreenPoint(c[0]), b = cam.WorldToScreenPoint(c[2]);
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawnThroughCamera(const UiRect& rect) {
  Canvas* c = Canvas::RootOf(rect.Owner());
  return c && c->renderMode != RenderMode::overlay;
}
}  // namespace

Rect2 ScreenRectOf(const UiRect& rect) {
  if (DrawnThroughCamera(rect))
    if (Camera* cam = Camera::Main()) return ThroughCamera(rect, *cam);
  return rect.WorldRect();
}

// An overlay canvas is in screen pixels whatever camera the caller has at hand.
bool RectContainsScreenPoint(const UiRect& rect, Vec2 screenPoint, const Camera* camera) {
  Canvas* c = Canvas::RootOf(rect.Owner());
  if (camera && (!c || c->renderMode != RenderMode::overlay))
    return ThroughCamera(rect, *camera).Contains(screenPoint);
  return ScreenRectOf(rect).Contains(screenPoint);
}

namespace {
// The hit test reads a list of the objects under each root canvas, in drawing order, made from
// the tree once per shape of it (any object added, removed, moved in the tree, shown or hidden,
// or any component added or removed changes SceneObject::TreeVersion). What can change without
// that (rectangles, cameras, sort orders, a graphic's flags, a destruction mark) is read at
// every test, so the answer is the one a walk of the whole tree gives.
struct HitNode {
  SceneObject* object = nullptr;
  int parent = -1;       // index of the parent's node; -1 for the root canvas
  bool scrolls = false;  // has a scroll view: its children show only inside its rectangle
  std::vector<Graphic*> graphics;
};

struct HitRoot {
  Canvas* canvas = nullptr;
  std::vector<HitNode> nodes;  // depth first from the canvas
  std::vector<int> targets;    // the nodes with a graphic, in drawing order
};

struct HitList {
  const Engine* engine = nullptr;
  const Scene* scene = nullptr;
  uint64_t treeVersion = 0;
  bool built = false;
  std::vector<HitRoot> roots;  // scene order
  int builds = 0;
};

HitList& Hits() {
  static HitList list;
  return list;
}

void Gather(SceneObject* o, int parent, HitRoot& root) {
  int at = static_cast<int>(root.nodes.size());
  HitNode n;
  n.object = o;
  n.parent = parent;
  n.scrolls = o->GetComponent<ScrollView>() != nullptr;
  for (auto& c : o->Components())
    if (auto* g = c->As<Graphic>()) n.graphics.push_back(g);
  if (!n.graphics.empty()) root.targets.push_back(at);
  root.nodes.push_back(std::move(n));
  for (SceneObject* child : o->Children())
    Gather(child, at, root);
}

void Build(Engine& engine, HitList& list) {
  list.roots.clear();
  // Every object, shown or not: whether an object shows is read at the test.
  engine.ForEachObject([&](SceneObject* o) {
    Canvas* c = o->GetComponent<Canvas>();
    if (!c) return true;
    HitRoot root;
    root.canvas = c;
    Gather(o, -1, root);
    list.roots.push_back(std::move(root));
    return false;  // canvases nested inside draw with their root
  });
  list.engine = &engine;
  list.scene = &engine.ActiveScene();
  list.treeVersion = SceneObject::TreeVersion();
  list.built = true;
  ++list.builds;
}

bool Shown(const SceneObject* o) {
  for (; o; o = o->Parent())
    if (!o->ActiveSelf()) return false;
  return true;
}
}  // namespace

int RaycastListBuilds() {
  return Hits().builds;
}

SceneObject* RaycastTopmost(Engine& engine, Vec2 screenPoint) {
  HitList& list = Hits();
  if (!list.built || list.treeVersion != SceneObject::TreeVersion() || list.engine != &engine ||
      list.scene != &engine.ActiveScene())
    Build(engine, list);
  std::vector<const HitRoot*> roots;
  roots.reserve(list.roots.size());
  for (const HitRoot& r : list.roots)
    roots.push_back(&r);
  std::stable_sort(roots.begin(), roots.end(), [](const HitRoot* a, const HitRoot* b) {
    return a->canvas->sortOrder < b->canvas->sortOrder;
  });
  Camera* camera = nullptr;
  bool cameraKnown = false;
  // The rectangle on screen, as ScreenRectOf gives it, with the root canvas already known.
  auto inside = [&](const HitRoot& root, const SceneObject& o) {
    const UiRect* rect = o.GetUiRect();
    if (!rect) return false;
    if (root.canvas->renderMode != RenderMode::overlay) {
      if (!cameraKnown) {
        camera = Camera::Main();
        cameraKnown = true;
      }
      if (camera) return ThroughCamera(*rect, *camera).Contains(screenPoint);
    }
    return rect->WorldRect().Contains(screenPoint);
  };
  // The topmost hit: the last canvas drawn, and in it the last target drawn, that takes the point.
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
    const HitRoot& root = **r;
    for (auto t = root.targets.rbegin(); t != root.targets.rend(); ++t) {
      const HitNode& n = root.nodes[static_cast<size_t>(*t)];
      if (!inside(root, *n.object)) continue;
      bool takes = false;
      for (Graphic* g : n.graphics)
        takes = takes || (g->enabled && g->raycastTarget && g->IsActiveAndEnabled());
      if (!takes || !Shown(n.object)) continue;
      bool reached = true;
      for (int at = *t; at >= 0 && reached; at = root.nodes[static_cast<size_t>(at)].parent) {
        const HitNode& a = root.nodes[static_cast<size_t>(at)];
        if (a.object->MarkedForDestruction() || (at != *t && a.scrolls && !inside(root, *a.object)))
          reached = false;
      }
      if (reached) return n.object;
    }
  }
  return nullptr;
}

bool PointerOverUi(Engine& engine, Vec2 screenPoint) {
  return RaycastTopmost(engine, screenPoint) != nullptr;
}

}  // namespace askisi
