// Registration of this subsystem's classes (called from RegisterAllTypes).
#pragma once

namespace askisi {
class TypeRegistry;
}

namespace Zorbel {
void RegisterMatchingTypes(askisi::TypeRegistry& r);
}
