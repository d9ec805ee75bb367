// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/highscore/HighscoreTypes.h"

#include "engine/reflect/TypeRegistry.h"

void RegisterHighscoreTypes(askisi::TypeRegistry& r) { (void)r; }
