// Registration of the engine's own core component classes (Placement, UiRect, Camera).
#pragma once

namespace askisi {
class TypeRegistry;
void RegisterCoreTypes(TypeRegistry& r);
}  // namespace askisi
