// PortraitRect: a second placement for a UI rectangle, used while the screen is taller than it is
// wide; on a landscape screen the rectangle keeps (or gets back) the placement its scene file gave.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class UiRect;
class LayoutState;

class PortraitRect : public Component, public InstanceList<PortraitRect> {
 public:
  // The same four values as a scene file's "rect", for the portrait screen.
  std::vector<float> Anchors() const { return anchors_; }
  // Refuses anything but [minX, minY, maxX, maxY].
  void SetAnchors(std::vector<float> a);
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};

  // Puts the object's rectangle in the placement for the screen's shape; run by the layout,
  // before layout groups arrange, and on creation.
  void Apply();
  // Everything Apply reads and writes (see LayoutState).
  void WriteLayoutState(LayoutState& s) const;
  void OnCreate() override { Apply(); }
  static void Describe(TypeDescriber<PortraitRect>& d);

 private:
  struct Placed {
    std::vector<float> anchors;
    Vec2 pivot, position, size;
  };
  static Placed Read(const UiRect& r);
  static void Write(UiRect& r, const Placed& p);

  std::vector<float> anchors_{0.5f, 0.5f, 0.5f, 0.5f};
  bool portrait_ = false;
  Placed landscape_;  // the authored placement, kept while the portrait one is in use
};

}  // namespace askisi
