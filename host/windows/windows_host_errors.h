// The one table that turns Windows' error codes into the errno values the
// run errors are told apart by (host_errors.h).
#pragma once

namespace kolvex {

// EINVAL for a code the table does not hold. The code is a DWORD, named
// here without windows.h, whose macros (CreateFile) would rename the
// layer's own names in the files that include this.
int hostErrorOf(unsigned long windowsError);

}  // namespace kolvex
