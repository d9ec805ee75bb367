// Placement: where an object is (local position and scale under its parent) and the hierarchy
// seen from there. UiRect: the placement of a UI element, laid out inside its parent's rectangle.
//   Placement  local position/scale, world position, parent, children, sibling order
//   UiRect     anchors, pivot, anchored position, size, world corners
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace askisi {

class UiRect;
template <class T>
class TypeDescriber;

class Placement : public Component {
 public:
  static void Describe(TypeDescriber<Placement>& d);
  Vec3 localScale{1, 1, 1};

  virtual Vec3 LocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  // World position of the pivot: the parent's world position plus the local position scaled by
  // the parent's world scale (there is no rotation).
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  Vec3 WorldScale() const;

  Placement* Parent() const;
  int ChildCount() const;
  Placement* GetChild(int index) const;
  void SetParent(Placement* parent, bool keepWorldPosition = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // A child by name or by path below this placement ("Bar", "ScoreTexts/TextScore").
  Placement* FindChild(const std::string& path) const;

 protected:
  Vec3 localPosition_{};
};

struct Rect2 {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class UiRect : public Placement {
 public:
  static void Describe(TypeDescriber<UiRect>& d);
  // anchorMin x, y then anchorMax x, y: the scene file's "anchors".
  std::vector<float> Anchors() const { return {anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y}; }
  void SetAnchors(std::vector<float> a);
  Vec2 Pivot() const { return pivot; }
  void SetPivot(Vec2 p) { pivot = p; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  // Size beyond what the anchors span: the full size when both anchors meet (as in a scene
  // file's "size").
  Vec2 sizeDelta{100, 100};
  float z = 0;

  // The laid-out size in the rectangle's own units.
  Vec2 Size() const;
  // The rectangle in local units, relative to the pivot (x, y of the bottom-left corner).
  Rect2 LocalRect() const;
  Vec3 LocalPosition() const override;
  // The same with the parent's local rect already known (a walk down the tree has it at hand).
  Vec2 SizeIn(Rect2 parentRect) const;
  Rect2 LocalRectIn(Rect2 parentRect) const;
  Vec3 LocalPositionIn(Rect2 parentRect) const;
  void SetLocalPosition(Vec3 p) override;
  // Bottom-left, top-left, top-right, bottom-right, in world units.
  std::array<Vec3, 4> WorldCorners() const;
  Rect2 WorldRect() const;

 private:
  // The parent rectangle's local rect; a root or a non-UI parent counts as an empty rect at its pivot.
  Rect2 ParentRect() const;
};

}  // namespace askisi
