// ExerciseMaximum: the scene is built and dropped again without going live, so no component of
// it starts; only the designer's settings are read, the same ones the exercise counts from.
#include "game/ExerciseMaximum.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/DropTally.h"
#include "game/matching/ZRBGameController.h"
#include "game/records/QuizRound.h"

namespace {

template <class List>
int32_t Present(const List& refs) {
  int32_t n = 0;
  for (const auto& r : refs)
    if (r) ++n;
  return n;
}

// The controller plays the first of its lists that holds pairs, whatever pairsType says.
std::optional<int32_t> PairsOf(const Zorbel::ZRBGameController& c) {
  for (size_t n : {c.pairs.size(), c.pairsTextText.size(), c.pairsImageSound.size(), c.pairsImageImage.size(),
                   c.pairsTextTextMulti.size()})
    if (n > 0) return static_cast<int32_t>(n);
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> ExerciseMaximum(const std::string& scene) {
  askisi::Engine* engine = askisi::Engine::CurrentOrNull();
  askisi::SceneSource* source = engine ? engine->GetSceneSource() : nullptr;
  if (!source || !source->Has(scene)) return std::nullopt;
  std::string error;
  std::unique_ptr<askisi::Scene> built = source->Build(scene, error);
  if (!built) return std::nullopt;
  std::optional<int32_t> found;
  const DropTally* tally = nullptr;
  const DragDropManager* manager = nullptr;
  built->Visit([&](askisi::SceneObject* o) {
    if (auto* c = o->GetComponent<Zorbel::ZRBGameController>(); c && !found) found = PairsOf(*c);
    if (auto* q = o->GetComponent<QuizRound>(); q && !found && !q->questions.empty())
      found = static_cast<int32_t>(q->questions.size());
    if (auto* t = o->GetComponent<DropTally>(); t && !tally) tally = t;
    if (auto* m = o->GetComponent<DragDropManager>(); m && !manager) manager = m;
    return true;
  });
  // A tally with no pieces of its own counts every object of the scene's manager.
  if (!found && tally) {
    const int32_t pieces =
        tally->pieces.empty() ? (manager ? Present(manager->AllObjects) : 0) : Present(tally->pieces);
    if (pieces > 0) found = pieces;
  }
  return found;
}
