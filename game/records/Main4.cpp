// Main4: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main4.h"

void Main4::Describe(askisi::TypeDescriber<Main4>&) {}
