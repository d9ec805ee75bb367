// RegisterAllTypes: the explicit list (no self-registering statics, which a static library drops).
#include "game/GameTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scenefile/EngineTypes.h"
#include "game/AccessibleGame.h"
#include "game/ExerciseMaximum.h"
#include "game/authoring/UserExerciseList.h"
#include "game/dragdrop/DragDropTypes.h"
#include "game/highscore/HighscoreTypes.h"
#include "game/lrs/LrsQueueLabel.h"
#include "game/matching/MatchingTypes.h"
#include "game/records/RecordsTypes.h"
#include "game/records/ResultsTable.h"
#include "game/share/ResultsQrCode.h"

// Fills the shared type registry with the engine's classes and then those of the game's
// subsystems, hands ExerciseMaximum to the results table as its finder, and installs the
// accessible describers. The static flag is set before the work begins, so later calls return at
// once and nothing is registered twice.
void RegisterAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  askisi::TypeRegistry& r = askisi::TypeRegistry::Get();
  askisi::RegisterEngineTypes(r);
  Zorbel::RegisterMatchingTypes(r);
  RegisterDragDropTypes(r);
  RegisterRecordsTypes(r);
  RegisterHighscoreTypes(r);
  RegisterLrsTypes(r);
  RegisterAuthoringTypes(r);
  RegisterShareTypes(r);
  askisi::ResultsTable::SetMaximumFinder(&ExerciseMaximum);
  InstallAccessibleGame();
}
