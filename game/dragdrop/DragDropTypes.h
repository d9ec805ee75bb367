// Registration of this subsystem's classes (called from RegisterAllTypes).
#pragma once

namespace askisi {
class TypeRegistry;
}

void RegisterDragDropTypes(askisi::TypeRegistry& r);
