// The pointer's hit test: a walk of each root canvas from the top of the drawing order down.
//
// Rectangles, flags and shown states are public fields that any code may write between two tests,
// so every test reads them afresh; what keeps it cheap is that no object asks its ancestors for
// anything. Asked one object at a time, a world rectangle walks up to the root for the parent's
// rectangle, position and scale, and again for the root canvas and the main camera, which is
// quadratic in the depth and, with many buttons, most of a frame. Here each object's world
// position, scale and local rectangle are made from its parent's, by UiRect's own arithmetic given
// the parent's rectangle, so the rectangles are those ScreenRectOf gives, bit for bit.
#include "engine/ui/HitTest.h"

#include <algorithm>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"

namespace askisi {
namespace {

// Where an object is: its world position and scale, and its rectangle in its own units relative
// to its pivot (empty for an object without a UiRect, as its children see it).
struct Frame {
  Vec3 position;
  Vec3 scale{1, 1, 1};
  Rect2 rect;
};

// The parent's frame from the parent itself (for a root canvas, whose ancestors the walk skips).
Frame FrameOf(const SceneObject& o) {
  Frame f;
  f.position = o.GetPlacement().WorldPosition();
  f.scale = o.GetPlacement().WorldScale();
  if (const UiRect* r = o.GetUiRect()) f.rect = r->LocalRect();
  return f;
}

// UiRect's local rectangle and position, and the world position and scale, with the parent's
// frame known; `r` is the object's UiRect, if it has one.
Frame Place(const SceneObject& o, const UiRect* r, const Frame* parent) {
  const Placement& placement = o.GetPlacement();
  Frame f;
  Vec3 local;
  if (r) {
    const Rect2 pr = parent ? parent->rect : Rect2{};
    f.rect = r->LocalRectIn(pr);
    local = r->LocalPositionIn(pr);
  } else {
    local = placement.LocalPosition();
  }
  if (parent) {
    f.position = parent->position + parent->scale.Scaled(local);
    f.scale = parent->scale.Scaled(placement.localScale);
  } else {
    f.position = local;
    f.scale = placement.localScale;
  }
  return f;
}

// The rectangle on screen from the bottom-left and top-right world corners, through the camera
// when the canvas is drawn through one.
Rect2 OnScreen(const Frame& f, const Camera* camera) {
  const Vec3& w = f.position;
  const Vec3& s = f.scale;
  const Rect2& r = f.rect;
  Vec3 a{w.x + r.x * s.x, w.y + r.y * s.y, w.z};
  Vec3 b{w.x + (r.x + r.width) * s.x, w.y + (r.y + r.height) * s.y, w.z};
  if (camera) {
    a = camera->WorldToScreenPoint(a);
    b = camera->WorldToScreenPoint(b);
  }
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool TakesPointer(const SceneObject& o) {
  for (auto& c : o.Components())
    if (auto* g = c->As<Graphic>(); g && g->enabled && g->raycastTarget && g->IsActiveAndEnabled())
      return true;
  return false;
}

struct Walk {
  Vec2 point;
  const Camera* camera = nullptr;  // the camera a non-overlay canvas is drawn through
  // The objects that hold a scroll view (few, and usually none), so that an object's components
  // are read only when it is under the point.
  std::vector<const SceneObject*> scrolling;

  bool Scrolls(const SceneObject* o) const {
    return !scrolling.empty() && std::find(scrolling.begin(), scrolling.end(), o) != scrolling.end();
  }

  // The topmost hit in o's subtree: its children are drawn over it, the last one on top, so they
  // are asked first, from the last.
  SceneObject* Top(SceneObject* o, const Frame* parent) const {
    if (!o->ActiveSelf() || o->MarkedForDestruction()) return nullptr;
    const UiRect* rect = o->GetUiRect();
    Frame f = Place(*o, rect, parent);
    bool inside = rect && OnScreen(f, camera).Contains(point);
    // A scroll view shows (and so can be hit) only inside its own rectangle.
    if (inside || !Scrolls(o)) {
      const std::vector<SceneObject*>& children = o->Children();
      for (size_t i = children.size(); i-- > 0;)
        if (SceneObject* hit = Top(children[i], &f)) return hit;
    }
    return inside && TakesPointer(*o) ? o : nullptr;
  }
};

}  // namespace

SceneObject* TopmostHit(Engine& engine, Vec2 screenPoint) {
  std::vector<Canvas*> roots;
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    if (Canvas* c = o->GetComponent<Canvas>()) {
      roots.push_back(c);
      return false;  // canvases nested inside draw with their root
    }
    return true;
  });
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  Walk walk;
  walk.point = screenPoint;
  InstanceList<ScrollView>::ForEach([&](ScrollView* s) {
    if (s->OwnerPtr()) walk.scrolling.push_back(s->OwnerPtr());
  });
  const Camera* main = nullptr;
  bool mainKnown = false;
  for (auto at = roots.rbegin(); at != roots.rend(); ++at) {
    walk.camera = nullptr;
    if ((*at)->renderMode != RenderMode::overlay) {
      if (!mainKnown) main = Camera::Main();
      mainKnown = true;
      walk.camera = main;  // none: drawn on the screen as an overlay is
    }
    SceneObject* root = (*at)->OwnerPtr();
    Frame above;
    if (SceneObject* p = root->Parent()) above = FrameOf(*p);
    if (SceneObject* hit = walk.Top(root, root->Parent() ? &above : nullptr)) return hit;
  }
  return nullptr;
}

}  // namespace askisi
