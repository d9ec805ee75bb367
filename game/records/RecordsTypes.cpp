// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/records/RecordsTypes.h"

#include "engine/reflect/TypeRegistry.h"

void RegisterRecordsTypes(askisi::TypeRegistry& r) { (void)r; }
