// ScrollView: shows its `content` child through its own rectangle (drawing is clipped to it) and
// scrolls it vertically by pointer drag or wheel.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class UiRect;
class LayoutState;

class ScrollView : public Component, public InstanceList<ScrollView> {
 public:
  Ref<UiRect> content;
  float scrollPosition = 0;  // 0 top .. 1 bottom
  float wheelStep = 60;      // pixels per wheel notch

  // Scrolls toward the bottom by `pixels` of the content (negative: toward the top).
  void ScrollBy(float pixels);
  // How far the content reaches below the view (0 when it fits).
  float Overflow() const;
  // Clamps scrollPosition and moves the content to it; run by the layout every frame.
  void Apply();
  // Everything Apply reads and writes (see LayoutState).
  void WriteLayoutState(LayoutState& s) const;
  static void Describe(TypeDescriber<ScrollView>& d);
};

}  // namespace askisi
