// ScrollView: shows its `content` child through its own rectangle (drawing is clipped to it) and
// scrolls it vertically by pointer drag or wheel.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class UiRect;

class ScrollView : public Component {
 public:
  Ref<UiRect> content;
  float scrollPosition = 0;  // 0 top .. 1 bottom
  float wheelStep = 60;      // pixels per wheel notch

  void ScrollBy(float pixels);
  static void Describe(TypeDescriber<ScrollView>& d);
};

}  // namespace askisi
