// Layout groups arrange their active children (inactive ones take no cell) every frame, before
// input is hit-tested and before drawing.
//   GridLayout      cells of cellSize, left to right then top to bottom, `columns` per row (0: as many
//                   as fit); on a portrait screen (taller than wide) portraitColumns and
//                   portraitCellSize take their place when set; cells narrow when a row of them
//                   would be wider than the group
//   VerticalLayout  children top to bottom at their own height (or cellSize.y when > 0), as wide as
//                   the group (or cellSize.x when > 0, then centred when `centre`); fitContent
//                   makes the group's own height follow its content (scrolling lists)
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class LayoutState;

class LayoutGroup : public Component, public InstanceList<LayoutGroup> {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  std::vector<float> padding{0, 0, 0, 0};  // left, right, top, bottom
  int32_t columns = 0;
  bool centre = true;  // centre the block of cells in the group

  virtual void Arrange() = 0;
  // Everything Arrange reads and writes (see LayoutState): the settings, the group's own size,
  // the screen's shape and each child's rectangle. A subclass adds what its own Arrange reads.
  virtual void WriteLayoutState(LayoutState& s) const;
  static void Describe(TypeDescriber<LayoutGroup>& d);
  // Whether the engine's screen is taller than it is wide.
  static bool ScreenIsPortrait();

 protected:
  LayoutGroup() = default;
};

class GridLayout : public LayoutGroup {
 public:
  // On a portrait screen: the columns (0: as `columns`) and the cell size (0 0: as `cellSize`).
  int32_t portraitColumns = 0;
  Vec2 portraitCellSize{0, 0};

  void Arrange() override;
  void WriteLayoutState(LayoutState& s) const override;
  static void Describe(TypeDescriber<GridLayout>& d);
};

class VerticalLayout : public LayoutGroup {
 public:
  // A list keeps its children's own heights and the group's width unless cells are asked for.
  VerticalLayout() { cellSize = {0, 0}; }
  bool fitContent = false;
  void Arrange() override;
  void WriteLayoutState(LayoutState& s) const override;
  static void Describe(TypeDescriber<VerticalLayout>& d);
};

}  // namespace askisi
