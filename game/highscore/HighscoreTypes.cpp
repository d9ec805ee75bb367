// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/highscore/HighscoreTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/highscore/HighscoreTable.h"
#include "game/highscore/UI_Blocker.h"
#include "game/highscore/UI_InputWindow.h"
#include "game/highscore/UI_Testing.h"

void RegisterHighscoreTypes(askisi::TypeRegistry& r) {
  r.Add<HighscoreTable>("HighscoreTable");
  r.Add<UI_Blocker>("UI_Blocker");
  r.Add<UI_InputWindow>("UI_InputWindow");
  r.Add<UI_Testing>("UI_Testing");
}
