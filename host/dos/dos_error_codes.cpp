#include "host/dos/dos_error_codes.h"

#include <cerrno>

#include "host/host_error_numbers.h"

namespace kolvex {
namespace {

struct ErrorMapping {
  std::uint16_t dosError;
  int hostError;
};

// The codes of the function results and of the extended error. A critical
// error's driver code is its extended error less 13h.
constexpr ErrorMapping errorTable[] = {
    {0x01, EINVAL},  // function not supported (for this drive, by a redirector)
    {0x02, ENOENT},
    {0x03, ENOTDIR},  // path not found
    {0x04, EMFILE},
    {dos_error::accessDenied, EACCES},
    {0x06, EBADF},
    {0x08, ENOMEM},
    {0x0F, ENODEV},                // invalid drive
    {0x12, ENOENT},                // no more files
    {0x13, EROFS},                 // write-protected disk
    {0x14, ENODEV},                // unit the driver does not know
    {0x15, host_errno::noMedium},  // drive not ready
    {0x1A, host_errno::wrongMedium},
    {0x1C, host_errno::outOfPaper},
    {0x1D, host_errno::writeFault},
    {dos_error::sharingViolation, EBUSY},
    {dos_error::lockViolation, EBUSY},
    {0x27, ENOSPC},  // insufficient disk space
    {0x32, ENODEV},  // network request not supported
    {0x35, ENODEV},  // network name not found
    {dos_error::cannotMakeDirectoryEntry, ENOSPC},
};

constexpr std::uint8_t notDisk = 0x80;
constexpr std::uint16_t characterDevice = 0x8000;
constexpr std::uint8_t failAllowed = 0x08;
constexpr std::uint8_t ignoreAllowed = 0x20;
constexpr std::uint16_t firstCriticalErrorCode = 0x13;

constexpr std::uint8_t answerIgnore = 0;
constexpr std::uint8_t answerFail = 3;

// A non-disk error on a block device is a damaged FAT in memory: a disk's.
bool onCharacterDevice(const CriticalError& failure) {
  return (failure.what & notDisk) != 0 && (failure.deviceAttributes & characterDevice) != 0;
}

}  // namespace

int hostErrorOfDosError(std::uint16_t dosError) {
  for (const ErrorMapping& mapping : errorTable) {
    if (mapping.dosError == dosError) return mapping.hostError;
  }
  return EIO;
}

int hostErrorOfCriticalError(const CriticalError& failure) {
  const int hostError =
      hostErrorOfDosError(static_cast<std::uint16_t>(failure.errorCode + firstCriticalErrorCode));
  if (!onCharacterDevice(failure)) return hostError;
  // A printer or a port knows being not ready, out of paper, and a fault
  // in writing; anything a disk would say of its medium is an I/O error
  // there.
  switch (hostError) {
    case host_errno::noMedium:
      return host_errno::deviceNotReady;
    case host_errno::wrongMedium:
    case ENOSPC:
      return EIO;
    default:
      return hostError;
  }
}

bool needsDiskReset(const CriticalError& failure) {
  return hostErrorOfCriticalError(failure) == EROFS;
}

std::uint8_t criticalErrorAnswer(const CriticalError& failure) {
  if ((failure.what & failAllowed) == 0 && (failure.what & ignoreAllowed) != 0) return answerIgnore;
  return answerFail;
}

}  // namespace kolvex
