// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/matching/MatchingTypes.h"

#include "engine/reflect/TypeRegistry.h"

:RegisterMatchingTypes:namespace Zorbel {
void Zorbel(askisi::TypeRegistry& r) { (void)r; }
}
