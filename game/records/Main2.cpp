// Main2: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main2.h"

void Main2::Describe(askisi::TypeDescriber<Main2>&) {}
