// Grid and vertical layout: placing the active children's rectangles inside the group's own.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/LayoutState.h"

namespace askisi {
namespace {
// The children that take a place: active, with a UI rectangle.
std::vector<UiRect*> ArrangedChildren(const SceneObject& group) {
  std::vector<UiRect*> out;
  for (SceneObject* c : group.Children())
    if (c->ActiveSelf() && !c->MarkedForDestruction())
      if (UiRect* r = c->GetUiRect()) out.push_back(r);
  return out;
}

// Children are placed from the group's top-left corner, whatever their authored anchors were.
void PinTopLeft(UiRect& r, Vec2 size, Vec2 topLeft) {
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  r.sizeDelta = size;
  r.anchoredPosition = topLeft;
}
}  // namespace

void LayoutGroup::Describe(TypeDescriber<LayoutGroup>& d) {
  d.Field("cellSize", &LayoutGroup::cellSize)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("padding", &LayoutGroup::padding)
      .Field("columns", &LayoutGroup::columns)
      .Field("centre", &LayoutGroup::centre);
}

bool LayoutGroup::ScreenIsPortrait() {
  Engine* e = Engine::CurrentOrNull();
  return e && e->screenSize.y > e->screenSize.x;
}

void LayoutGroup::WriteLayoutState(LayoutState& s) const {
  UiRect* own = OwnerPtr() ? Owner().GetUiRect() : nullptr;
  s << own;
  if (!own) return;
  s << own->Size() << own->sizeDelta << cellSize << spacing << columns << centre << ScreenIsPortrait();
  s << static_cast<int32_t>(padding.size());
  for (float p : padding)
    s << p;
  s << static_cast<int32_t>(Owner().Children().size());
  for (SceneObject* c : Owner().Children()) {
    UiRect* r = c->GetUiRect();
    s << c << c->ActiveSelf() << c->MarkedForDestruction() << r;
    if (r) s << r->anchorMin << r->anchorMax << r->pivot << r->sizeDelta << r->anchoredPosition;
  }
}

static float Pad(const std::vector<float>& p, size_t i) {
  return i < p.size() ? p[i] : 0.0f;
}

void GridLayout::Arrange() {
  UiRect* own = Owner().GetUiRect();
  if (!own) return;
  std::vector<UiRect*> kids = ArrangedChildren(Owner());
  if (kids.empty()) return;
  Vec2 size = own->Size();
  float left = Pad(padding, 0), right = Pad(padding, 1), top = Pad(padding, 2), bottom = Pad(padding, 3);
  float innerW = size.x - left - right, innerH = size.y - top - bottom;
  int n = static_cast<int>(kids.size());
  bool portrait = ScreenIsPortrait();
  int cols = portrait && portraitColumns > 0 ? portraitColumns : columns;
  Vec2 cell = cellSize;
  if (portrait && portraitCellSize.x > 0 && portraitCellSize.y > 0) cell = portraitCellSize;
  if (cols <= 0) {
    float pitch = cell.x + spacing.x;
    cols = pitch > 0 ? static_cast<int>(std::floor((innerW + spacing.x) / pitch + 1e-4f)) : n;
  }
  cols = std::clamp(cols, 1, std::max(n, 1));
  // A row wider than the group (a fixed column count on a screen narrower than the design) shares
  // the width out instead: the cells narrow so that none reaches past the group's edges.
  float fitW = (innerW - (cols - 1) * spacing.x) / cols;
  if (fitW > 0 && cell.x > fitW) cell.x = fitW;
  int rows = (n + cols - 1) / cols;
  float blockW = cols * cell.x + (cols - 1) * spacing.x;
  float blockH = rows * cell.y + (rows - 1) * spacing.y;
  float x0 = left, y0 = -top;
  if (centre) {
    x0 += (innerW - blockW) / 2;
    y0 -= (innerH - blockH) / 2;
  }
  for (int i = 0; i < n; ++i) {
    int col = i % cols, row = i / cols;
    PinTopLeft(*kids[static_cast<size_t>(i)], cell,
               {x0 + col * (cell.x + spacing.x), y0 - row * (cell.y + spacing.y)});
  }
}

void GridLayout::WriteLayoutState(LayoutState& s) const {
  LayoutGroup::WriteLayoutState(s);
  s << portraitColumns << portraitCellSize;
}

void GridLayout::Describe(TypeDescriber<GridLayout>& d) {
  d.Base<LayoutGroup>()
      .Field("portraitColumns", &GridLayout::portraitColumns)
      .Field("portraitCellSize", &GridLayout::portraitCellSize);
}

void VerticalLayout::Arrange() {
  UiRect* own = Owner().GetUiRect();
  if (!own) return;
  std::vector<UiRect*> kids = ArrangedChildren(Owner());
  float left = Pad(padding, 0), right = Pad(padding, 1), top = Pad(padding, 2), bottom = Pad(padding, 3);
  float innerW = own->Size().x - left - right;
  float y = top;
  for (size_t i = 0; i < kids.size(); ++i) {
    UiRect& r = *kids[i];
    float h = cellSize.y > 0 ? cellSize.y : r.Size().y;  // before pinning: the authored height
    float w = cellSize.x > 0 ? cellSize.x : innerW;
    float x = left + (centre && cellSize.x > 0 ? (innerW - w) / 2 : 0);
    if (i > 0) y += spacing.y;
    PinTopLeft(r, {w, h}, {x, -y});
    y += h;
  }
  if (fitContent) {
    // The height is what the anchors span plus sizeDelta; change only the part we own.
    float wanted = y + bottom;
    own->sizeDelta.y += wanted - own->Size().y;
  }
}

void VerticalLayout::WriteLayoutState(LayoutState& s) const {
  LayoutGroup::WriteLayoutState(s);
  s << fitContent;
}

void VerticalLayout::Describe(TypeDescriber<VerticalLayout>& d) {
  d.Base<LayoutGroup>().Field("fitContent", &VerticalLayout::fitContent);
}

}  // namespace askisi
