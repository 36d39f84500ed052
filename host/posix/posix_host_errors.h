// The one table that names the errno values of a POSIX host's calls as the
// failures the run errors are told apart by (host/host_failure.h).
#pragma once

#include "host/host_failure.h"

namespace kolvex {

// None for 0, which a call that reports its end through errno (readdir)
// leaves when nothing failed; Other for a value the table does not hold.
HostFailure hostFailureOfErrno(int errorNumber);

}  // namespace kolvex
