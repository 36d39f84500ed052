// The one table that names Windows' error codes as the failures the run
// errors are told apart by (host/host_failure.h).
#pragma once

#include "host/host_failure.h"

namespace kolvex {

// Other for a code the table does not hold. The code is a DWORD, named
// here without windows.h, whose macros (CreateFile) would rename the
// layer's own names in the files that include this.
HostFailure hostFailureOf(unsigned long windowsError);

}  // namespace kolvex
