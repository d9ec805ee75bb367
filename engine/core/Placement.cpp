// Placement and UiRect geometry.
#include "engine/core/Placement.h"

#include "engine/core/SceneObject.h"

namespace askisi {

// Turns local placement into world placement by walking up the parents, and back again. World
// values are recomputed on each call rather than stored here. UiRect derives its size and local
// position from the parent's rectangle, so those queries climb the hierarchy too, while the *In
// variants take a rectangle the caller already has.
Vec3 Placement::WorldPosition() const {
  Placement* p = Parent();
  if (!p) return LocalPosition();
  return p->WorldPosition() + p->WorldScale().Scaled(LocalPosition());
}

Vec3 Placement::WorldScale() const {
  Placement* p = Parent();
  return p ? p->WorldScale().Scaled(localScale) : localScale;
}

static float SafeDiv(float a, float b) {
  // A zero scale has no inverse, so that axis gets 0 instead of infinity or NaN.
  return b != 0 ? a / b : 0;
}

void Placement::SetWorldPosition(Vec3 w) {
  Placement* p = Parent();
  if (!p) return SetLocalPosition(w);
  Vec3 d = w - p->WorldPosition();
  Vec3 s = p->WorldScale();
  // Inverse of WorldPosition: with the parent at x 10 and scale 2, a world x of 16 gives local 3,
  // since 10 + 2 * 3 = 16.
  SetLocalPosition({SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(d.z, s.z)});
}

Placement* Placement::Parent() const {
  SceneObject* p = Owner().Parent();
  return p ? &p->GetPlacement() : nullptr;
}

int Placement::ChildCount() const {
  return static_cast<int>(Owner().Children().size());
}

Placement* Placement::GetChild(int index) const {
  SceneObject* c = index >= 0 ? Owner().Child(static_cast<size_t>(index)) : nullptr;
  return c ? &c->GetPlacement() : nullptr;
}

void Placement::SetParent(Placement* parent, bool keepWorldPosition) {
  Owner().SetParent(parent ? &parent->Owner() : nullptr, keepWorldPosition);
}

int Placement::GetSiblingIndex() const {
  return Owner().SiblingIndex();
}
void Placement::SetSiblingIndex(int index) {
  Owner().SetSiblingIndex(index);
}
void Placement::SetAsFirstSibling() {
  Owner().SetAsFirstSibling();
}
void Placement::SetAsLastSibling() {
  Owner().SetAsLastSibling();
}

Placement* Placement::FindChild(const std::string& path) const {
  // Walks one path segment per level, taking the first direct child of that name without
  // backtracking to a later namesake. An empty segment, as after a trailing slash, matches only a
  // child with an empty name.
  const SceneObject* at = &Owner();
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const SceneObject* next = nullptr;
    for (auto* c : at->Children())
      if (c->name == seg) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at == &Owner() ? nullptr : &at->GetPlacement();
}

Vec2 UiRect::Size() const {
  return SizeIn(ParentRect());
}

Vec2 UiRect::SizeIn(Rect2 pr) const {
  // With anchors at 0.25 and 0.75, a parent width of 200 and sizeDelta.x 10, the width is 10 + 0.5
  // * 200 = 110.
  return {sizeDelta.x + (anchorMax.x - anchorMin.x) * pr.width,
          sizeDelta.y + (anchorMax.y - anchorMin.y) * pr.height};
}

Rect2 UiRect::LocalRect() const {
  return LocalRectIn(ParentRect());
}

Rect2 UiRect::LocalRectIn(Rect2 parentRect) const {
  Vec2 s = SizeIn(parentRect);
  // The origin is the pivot: width 110 with pivot 0.5 starts at x -55.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect2 UiRect::ParentRect() const {
  SceneObject* p = Owner().Parent();
  if (!p) return {};
  // LocalRect asks for its own parent's rectangle in turn, so this recursion ends at a parent
  // without a UiRect or at a root.
  if (UiRect* r = p->GetUiRect()) return r->LocalRect();
  return {};
}

Vec3 UiRect::LocalPosition() const {
  return LocalPositionIn(ParentRect());
}

// The pivot sits at the anchor reference point (the anchors' area, interpolated by the pivot)
// plus the anchored position.
Vec3 UiRect::LocalPositionIn(Rect2 pr) const {
  float ax = pr.x + anchorMin.x * pr.width;
  float ay = pr.y + anchorMin.y * pr.height;
  float spanX = (anchorMax.x - anchorMin.x) * pr.width;
  float spanY = (anchorMax.y - anchorMin.y) * pr.height;
  return {ax + spanX * pivot.x + anchoredPosition.x, ay + spanY * pivot.y + anchoredPosition.y, z};
}

void UiRect::SetLocalPosition(Vec3 p) {
  Vec3 now = LocalPosition();
  // Shifts by the difference, leaving anchors, pivot and size alone: moving from x 30 to 40 turns
  // an anchoredPosition.x of 5 into 15.
  anchoredPosition.x += p.x - now.x;
  anchoredPosition.y += p.y - now.y;
  z = p.z;
}

std::array<Vec3, 4> UiRect::WorldCorners() const {
  Rect2 r = LocalRect();
  Vec3 w = WorldPosition();
  Vec3 s = WorldScale();
  Vec3 bl{w.x + r.x * s.x, w.y + r.y * s.y, w.z};
  Vec3 tr{w.x + (r.x + r.width) * s.x, w.y + (r.y + r.height) * s.y, w.z};
  return {bl, Vec3{bl.x, tr.y, w.z}, tr, Vec3{tr.x, bl.y, w.z}};
}

Rect2 UiRect::WorldRect() const {
  auto c = WorldCorners();
  // A negative scale swaps opposite corners, so min and max keep width and height from going
  // negative.
  float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace askisi
