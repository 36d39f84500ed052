// Every release of the system that the program is built for runs it, its
// memory is the process's own, and a failure inside the C++ library ends
// the process the library's own way: nothing to check before a run.
#include "host/platform_start.h"

namespace kolvex {

void preparePlatform() {}

}  // namespace kolvex
