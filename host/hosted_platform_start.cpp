#include "host/platform_start.h"

namespace kolvex {

// Every Linux and Windows the program builds for is new enough, its memory
// is the host's, and a failure inside the C++ library ends the process the
// library's own way.
void preparePlatform() {}

}  // namespace kolvex
