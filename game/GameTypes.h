// The one list of every registered class: the engine's, then each subsystem's.
#pragma once

namespace askisi {
class TypeRegistry;
}

// Registers the engine's classes and every game class. Safe to call more than once.
void RegisterAllTypes();
