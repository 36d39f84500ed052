// What DOS says of a failed call, as the failures the run errors are told
// apart by (host/host_failure.h): one table for the codes its calls give
// back and the critical errors it reports through INT 24h. Nothing here
// calls DOS, so that every rule can be checked on any host.
#pragma once

#include <cstdint>

#include "host/host_failure.h"

namespace kolvex {

// DOS's error codes; the extended error (INT 21h function 59h) says more of
// an access denial than the call itself.
namespace dos_error {
inline constexpr std::uint16_t accessDenied = 0x05;
inline constexpr std::uint16_t sharingViolation = 0x20;
inline constexpr std::uint16_t lockViolation = 0x21;
inline constexpr std::uint16_t cannotMakeDirectoryEntry = 0x52;
// The call gave up because a critical error was answered with Fail.
inline constexpr std::uint16_t failedOnCriticalError = 0x53;
}  // namespace dos_error

// IoError for a code the table does not hold: DOS failed below the level
// of files in a way no run error names better.
HostFailure hostFailureOfDosError(std::uint16_t dosError);

// A critical error as DOS hands it to the INT 24h handler.
struct CriticalError {
  // AH: bit 7 clear for a disk, set for anything else; bit 0 set for a
  // write; bits 3 to 5 the answers DOS allows (Fail, Retry, Ignore).
  std::uint8_t what = 0;
  // DI's low byte: the driver's error code.
  std::uint8_t errorCode = 0;
  // The attribute word of the device header at BP:SI: bit 15 set for a
  // character device.
  std::uint16_t deviceAttributes = 0;
};

HostFailure hostFailureOfCriticalError(const CriticalError& failure);

// A write-protected disk: DOS's buffers for it are reset before the error is
// raised, so that nothing it still holds for the disk is written later.
bool needsDiskReset(const CriticalError& failure);

// What the handler answers in AL: Fail, so that the call returns with the
// carry set and the failure is raised after it; Ignore where DOS does not
// allow Fail (it would turn Fail into Abort, which ends the program with
// its keyboard and timer vectors still taken), the failure then raised all
// the same.
std::uint8_t criticalErrorAnswer(const CriticalError& failure);

}  // namespace kolvex
