// DropTally: the count is read from the pieces' own Dropped flags every frame, so pieces placed
// from the preference store at set-up count as placed and a reset is seen at once.
#include "game/dragdrop/DropTally.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/AccessibleTree.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/records/ResultsTable.h"

namespace {
std::string Fill(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}
}  // namespace

void DropTally::OnUpdate() {
  if (!start_.Marked()) start_.Mark();
  const std::vector<askisi::Ref<ObjectSettings>>* list = &pieces;
  if (pieces.empty()) {
    DragDropManager* manager = DragDropManager::DDM.get();
    if (!manager) return;
    list = &manager->AllObjects;
  }
  int32_t count = 0, onPanel = 0;
  for (const auto& piece : *list) {
    if (!piece) continue;
    ++count;
    if (piece->Dropped) ++onPanel;
  }
  placed = onPanel;
  total = count;
  if (recordResults) answers_.Watch(*list);
  const bool all = total > 0 && placed == total;
  if (!all) sawUnfinished_ = true;
  if (all && !done) {
    done = true;
    // A scene that opens with every piece already placed (restored) was not played now.
    if (recordResults && sawUnfinished_) {
      askisi::ResultsTable::Record(start_.Row(placed, wrongDrops, 1, true, total));
    }
    if (doneLabel)
      doneLabel->text =
          Fill(Fill(Fill(doneText, "{placed}", std::to_string(placed)), "{total}", std::to_string(total)),
               "{wrong}", std::to_string(wrongDrops));
    if (donePanel) donePanel->SetActive(true);
    if (donePanel) askisi::Announce(askisi::ShownWords(*donePanel.get()));
  } else if (!all && done) {
    done = false;
    if (donePanel) donePanel->SetActive(false);
  }
}

void DropTally::Wrong() {
  // A piece let go where there is no panel placed nothing: it goes home, and is no mistake.
  if (ObjectSettings* piece = ObjectSettings::Failing(); piece && !piece->FailedOverPanel) return;
  if (!done && recordResults) answers_.Refused();
  if (!done) ++wrongDrops;
  if (ObjectSettings* p = ObjectSettings::Failing(); p && !done)
    askisi::Announce(askisi::WithNames("Λάθος", &p->Owner(), nullptr));
}

void DropTally::Again() {
  wrongDrops = 0;
  DragDropManager::ResetScene();
  OnUpdate();
}

void DropTally::Describe(askisi::TypeDescriber<DropTally>& d) {
  d.Field("pieces", &DropTally::pieces)
      .Field("donePanel", &DropTally::donePanel)
      .Field("doneLabel", &DropTally::doneLabel)
      .Field("doneText", &DropTally::doneText)
      .Field("placed", &DropTally::placed)
      .Field("total", &DropTally::total)
      .Field("wrongDrops", &DropTally::wrongDrops)
      .Field("done", &DropTally::done)
      .Field("recordResults", &DropTally::recordResults)
      .Operation("Wrong", &DropTally::Wrong)
      .Operation("Again", &DropTally::Again);
}
