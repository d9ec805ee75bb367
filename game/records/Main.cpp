// Main: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main.h"

void Main::Describe(askisi::TypeDescriber<Main>&) {}
