// ScrollView: keeps its content pinned to the top of the view, offset by the scroll position.
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/LayoutState.h"

namespace askisi {

// Turns a scroll position from 0 to 1 into a vertical offset of the content. Overflow() supplies
// the range, ScrollBy() converts pixels into a share of it, and Apply() clamps the position and
// moves the content.
float ScrollView::Overflow() const {
  UiRect* c = content.get();
  UiRect* view = OwnerPtr() ? Owner().GetUiRect() : nullptr;
  if (!c || !view) return 0;
  return std::max(0.0f, c->Size().y - view->Size().y);
}

void ScrollView::ScrollBy(float pixels) {
  float over = Overflow();
  // With 400 pixels of overflow, 100 pixels add 0.25. Content that fits resets to the top, which
  // also avoids dividing by zero.
  scrollPosition = over > 0 ? std::clamp(scrollPosition + pixels / over, 0.0f, 1.0f) : 0.0f;
  Apply();
}

void ScrollView::Apply() {
  UiRect* c = content.get();
  if (!c) return;
  if (c->anchorMin.y != 1 || c->anchorMax.y != 1) {
    // Pin the content to the view's top edge, keeping the height it had.
    float h = c->Size().y;
    // With both anchors on one edge sizeDelta.y is the height itself, so the height has to be read
    // before they move.
    c->anchorMin.y = c->anchorMax.y = 1;
    c->sizeDelta.y = h;
  }
  c->pivot.y = 1;
  float over = Overflow();
  scrollPosition = over > 0 ? std::clamp(scrollPosition, 0.0f, 1.0f) : 0.0f;
  // The pivot and anchors are at the top, so 0 lines up the top edges and a positive offset lifts
  // the content: 0.5 of a 400 overflow raises it by 200.
  c->anchoredPosition.y = scrollPosition * over;
}

void ScrollView::WriteLayoutState(LayoutState& s) const {
  UiRect* c = content.get();
  UiRect* view = OwnerPtr() ? Owner().GetUiRect() : nullptr;
  s << c << view << scrollPosition;
  if (!c) return;
  s << c->anchorMin.y << c->anchorMax.y << c->sizeDelta.y << c->pivot.y << c->anchoredPosition.y
    << c->Size().y;
  if (view) s << view->Size().y;
}

void ScrollView::Describe(TypeDescriber<ScrollView>& d) {
  d.Field("content", &ScrollView::content)
      .Field("scrollPosition", &ScrollView::scrollPosition)
      .Field("wheelStep", &ScrollView::wheelStep)
      .Operation("ScrollBy", &ScrollView::ScrollBy);
}

}  // namespace askisi
