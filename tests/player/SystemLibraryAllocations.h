// Leak checking is off for what a windowed player run allocates under the sanitizer build: the GL,
// X and sound libraries SDL loads for a window keep allocations past their unloading, which the
// checker reports without a name ("<unknown module>"). Our own code's leaks are checked by every
// test that draws offscreen.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
namespace askisi::testing {
using SystemLibraryAllocations = __lsan::ScopedDisabler;
}
#else
namespace askisi::testing {
struct SystemLibraryAllocations {
  SystemLibraryAllocations() {}  // user-provided, as the sanitizer's own is: no "unused" warning
};
}  // namespace askisi::testing
#endif
