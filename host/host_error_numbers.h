// The errno values the run errors are told apart by that not every host's
// C library defines. Where one is missing, a number no errno of that host
// takes stands in for it, so that the host's file system can still report
// the condition (a drive not ready, a wrong medium, a quota) in the same
// currency as every other failure.
//
// The last three have no errno anywhere: only DOS's critical errors tell
// them apart, and they get numbers of their own.
#pragma once

#include <cerrno>

namespace kolvex::host_errno {

#ifdef ENOMEDIUM
inline constexpr int noMedium = ENOMEDIUM;
#else
inline constexpr int noMedium = 10001;
#endif

#ifdef EMEDIUMTYPE
inline constexpr int wrongMedium = EMEDIUMTYPE;
#else
inline constexpr int wrongMedium = 10002;
#endif

#ifdef EDQUOT
inline constexpr int quotaExceeded = EDQUOT;
#else
inline constexpr int quotaExceeded = 10003;
#endif

// A printer out of paper, whatever the call.
inline constexpr int outOfPaper = 10004;
// A device that says it could not write.
inline constexpr int writeFault = 10005;
// A character device (printer, serial port) that is not ready: a disk drive
// that is not ready is noMedium.
inline constexpr int deviceNotReady = 10006;

}  // namespace kolvex::host_errno
