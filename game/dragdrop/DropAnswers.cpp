// DropAnswers: a piece's drop is resolved in the input phase, before the tally's frame step, so
// the piece held at the last look is the one a refused drop concerns.
#include "game/dragdrop/DropAnswers.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/records/LearningEvents.h"

namespace {

std::string PieceName(const ObjectSettings& piece) {
  return piece.Id.empty() ? piece.Owner().name : piece.Id;
}

// The interaction number is the piece's place in the list plus one (index 0 gives "piece-1"), so
// reordering the list renumbers the pieces. A wrong answer leaves the response empty.
askisi::AnswerInfo Answer(const ObjectSettings& piece, int32_t index, bool correct) {
  askisi::AnswerInfo a;
  if (askisi::Engine* engine = askisi::Engine::CurrentOrNull()) a.scene = engine->SceneName();
  a.interaction = "piece-" + askisi::FormatInt(index + 1);
  a.type = "matching";
  a.prompt = PieceName(piece);
  a.response = correct ? DragDropManager::GetObjectPanel(piece.Id) : std::string();
  a.correct = correct;
  return a;
}

}  // namespace

void DropAnswers::Watch(const std::vector<askisi::Ref<ObjectSettings>>& pieces) {
  if (started_ && !askisi::LearningEvents::Current()) started_ = false;  // the exercise ended
  // A new or reordered list takes the present flags as its baseline, so pieces already placed are
  // not told as fresh answers.
  if (pieces != pieces_) {
    pieces_ = pieces;
    dropped_.assign(pieces.size(), false);
    for (size_t i = 0; i < pieces.size(); ++i)
      dropped_[i] = pieces[i] && pieces[i]->Dropped;
  }
  bool unplaced = false;
  for (const auto& p : pieces_)
    if (p && !p->Dropped) unplaced = true;
  if (!started_ && unplaced) {
    started_ = true;
    askisi::LearningEvents::Started(askisi::LearningEvents::InPlay(static_cast<int32_t>(pieces_.size())));
  }
  // Rebuilt at each look; a refusal must arrive before the next one, while the released piece is
  // still remembered.
  held_ = {};
  for (size_t i = 0; i < pieces_.size(); ++i) {
    ObjectSettings* p = pieces_[i].get();
    if (!p) continue;
    if (p->Held()) held_ = p;
    // Only a change from false to true counts: a piece that stays placed is told once, and a reset
    // lets it be told again.
    if (p->Dropped && !dropped_[i] && started_)
      askisi::LearningEvents::Answered(Answer(*p, static_cast<int32_t>(i), true));
    dropped_[i] = p->Dropped;
  }
}

void DropAnswers::Refused() {
  if (!started_) return;
  for (size_t i = 0; i < pieces_.size(); ++i)
    if (pieces_[i] && pieces_[i] == held_) {
      askisi::LearningEvents::Answered(Answer(*pieces_[i], static_cast<int32_t>(i), false));
      return;
    }
  // No listed piece matches the held one, so the refusal is still told, without a number or
  // prompt.
  askisi::AnswerInfo a;
  if (askisi::Engine* engine = askisi::Engine::CurrentOrNull()) a.scene = engine->SceneName();
  a.interaction = "piece";
  a.type = "matching";
  askisi::LearningEvents::Answered(std::move(a));
}
