// PortraitRect: swapping a rectangle between its authored placement and its portrait one.
#include "engine/ui/PortraitRect.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutState.h"

namespace askisi {

// Swaps a rectangle between its portrait values and the placement it had before. Apply() compares
// the screen's shape with portrait_, saves the current placement through Read() on entering
// portrait, and puts it back through Write() on leaving.
PortraitRect::Placed PortraitRect::Read(const UiRect& r) {
  return {r.Anchors(), r.pivot, r.anchoredPosition, r.sizeDelta};
}

void PortraitRect::Write(UiRect& r, const Placed& p) {
  r.SetAnchors(p.anchors);
  r.pivot = p.pivot;
  r.anchoredPosition = p.position;
  r.sizeDelta = p.size;
}

void PortraitRect::SetAnchors(std::vector<float> a) {
  // Apply() hands these straight to the rectangle, so a wrong count is refused before anything is
  // stored.
  if (a.size() != 4) throw ValueError("expected anchors [minX, minY, maxX, maxY]");
  anchors_ = std::move(a);
}

void PortraitRect::Apply() {
  if (!OwnerPtr()) return;
  UiRect* rect = Owner().GetUiRect();
  if (!rect) return;
  bool portrait = LayoutGroup::ScreenIsPortrait();
  // Saved only on the change to portrait; on later frames the rectangle already holds the portrait
  // values, and saving again would lose the authored ones.
  if (portrait && !portrait_) landscape_ = Read(*rect);
  if (portrait) {
    // Every frame, so a script or a designer's `set` of these fields shows at once.
    Write(*rect, {anchors_, pivot, position, size});
  } else if (portrait_) {
    // Written once, on the way back; after that, landscape changes to the rectangle are left
    // alone.
    Write(*rect, landscape_);
  }
  portrait_ = portrait;
}

void PortraitRect::WriteLayoutState(LayoutState& s) const {
  UiRect* rect = OwnerPtr() ? Owner().GetUiRect() : nullptr;
  // The pointer goes in even when null, so gaining or losing a rectangle changes the state.
  s << rect;
  if (!rect) return;
  s << LayoutGroup::ScreenIsPortrait() << portrait_ << pivot << position << size;
  for (float a : anchors_)
    s << a;
  s << rect->anchorMin << rect->anchorMax << rect->pivot << rect->anchoredPosition << rect->sizeDelta;
}

void PortraitRect::Describe(TypeDescriber<PortraitRect>& d) {
  d.Property("anchors", &PortraitRect::Anchors, &PortraitRect::SetAnchors)
      .Field("pivot", &PortraitRect::pivot)
      .Field("position", &PortraitRect::position)
      .Field("size", &PortraitRect::size);
}

}  // namespace askisi
