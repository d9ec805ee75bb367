// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/dragdrop/DragDropTypes.h"

#include "engine/reflect/TypeRegistry.h"

void RegisterDragDropTypes(askisi::TypeRegistry& r) { (void)r; }
