// Registration of this subsystem's classes (called from RegisterAllTypes).
#pragma once

namespace askisi { class TypeRegistry; }

:RegisterMatchingTypes:namespace Zorbel {
void Zorbel(askisi::TypeRegistry& r);
}
