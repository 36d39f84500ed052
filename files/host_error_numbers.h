// The errno values the run errors are told apart by that not every host's
// C library defines. Where one is missing, a number no errno of that host
// takes stands in for it, so that the host's file system can still report
// the condition (a drive not ready, a wrong medium, a quota) in the same
// currency as every other failure.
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

}  // namespace kolvex::host_errno
