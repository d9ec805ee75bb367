// Registration of every engine component class (core, UI kit, audio).
#pragma once

namespace askisi {
class TypeRegistry;
void RegisterEngineTypes(TypeRegistry& r);
}  // namespace askisi
