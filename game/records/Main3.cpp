// Main3: no settings and no operations of its own; it writes when it starts.
#include "game/records/Main3.h"

void Main3::Describe(askisi::TypeDescriber<Main3>&) {}
