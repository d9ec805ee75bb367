// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/matching/MatchingTypes.h"

#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {
void RegisterMatchingTypes(askisi::TypeRegistry& r) { (void)r; }
}  // namespace Zorbel
