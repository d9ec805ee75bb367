// DropTally: watches the pieces of a drag-and-drop exercise and shows a closing panel with the
// count once every piece lies on a panel; the scene wires failed drops to Wrong to count them.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/TextLabel.h"
#include "game/dragdrop/DropAnswers.h"
#include "game/records/ResultsTable.h"

class ObjectSettings;

class DropTally : public askisi::Component {
 public:
  // The pieces that must be placed; empty: every object of the scene's manager.
  std::vector<askisi::Ref<ObjectSettings>> pieces;
  askisi::Ref<askisi::SceneObject> donePanel;
  askisi::Ref<askisi::TextLabel> doneLabel;
  // {placed}, {total}: pieces on a panel and pieces in all; {wrong}: drops that were refused.
  std::string doneText = "{placed} / {total}";

  int32_t placed = 0;
  int32_t total = 0;
  int32_t wrongDrops = 0;
  bool done = false;
  // With recordResults, finishing the exercise (every piece placed, after at least one was not)
  // adds a row to the results table of the data directory.
  bool recordResults = false;

  // Counts the pieces on a panel; shows the panel when all are, hides it when one is taken off
  // again (a reset).
  void OnUpdate() override;
  // Counts a refused drop: a piece let go over a panel that does not take it (a piece let go
  // over no panel placed nothing and is not counted).
  void Wrong();
  // Every piece back where it started, the count of refused drops cleared, the panel hidden.
  void Again();

  static void Describe(askisi::TypeDescriber<DropTally>& d);

 private:
  bool sawUnfinished_ = false;
  askisi::ExerciseStart start_;
  DropAnswers answers_;
};
