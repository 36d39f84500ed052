#include "host/dos/dos_error_codes.h"

namespace kolvex {
namespace {

struct ErrorMapping {
  std::uint16_t dosError;
  HostFailure failure;
};

// The codes of the function results and of the extended error. A critical
// error's driver code is its extended error less 13h.
constexpr ErrorMapping errorTable[] = {
    {0x01, HostFailure::Other},  // function not supported (for this drive, by a redirector)
    {0x02, HostFailure::NotFound},
    {0x03, HostFailure::PathNotFound},
    {0x04, HostFailure::TooManyOpenFiles},
    {dos_error::accessDenied, HostFailure::AccessDenied},
    {0x06, HostFailure::Other},  // invalid handle
    {0x08, HostFailure::OutOfMemory},
    {0x0F, HostFailure::NoSuchDevice},  // invalid drive
    {0x12, HostFailure::NotFound},      // no more files
    {0x13, HostFailure::WriteProtected},
    {0x14, HostFailure::NoSuchDevice},  // unit the driver does not know
    {0x15, HostFailure::NoMedium},      // drive not ready
    {0x1A, HostFailure::WrongMedium},
    {0x1C, HostFailure::OutOfPaper},
    {0x1D, HostFailure::WriteFault},
    {dos_error::sharingViolation, HostFailure::InUse},
    {dos_error::lockViolation, HostFailure::InUse},
    {0x27, HostFailure::NoSpace},       // insufficient disk space
    {0x32, HostFailure::NoSuchDevice},  // network request not supported
    {0x35, HostFailure::NoSuchDevice},  // network name not found
    {dos_error::cannotMakeDirectoryEntry, HostFailure::NoSpace},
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

HostFailure hostFailureOfDosError(std::uint16_t dosError) {
  for (const ErrorMapping& mapping : errorTable) {
    if (mapping.dosError == dosError) return mapping.failure;
  }
  return HostFailure::IoError;
}

HostFailure hostFailureOfCriticalError(const CriticalError& failure) {
  const HostFailure hostFailure =
      hostFailureOfDosError(static_cast<std::uint16_t>(failure.errorCode + firstCriticalErrorCode));
  if (!onCharacterDevice(failure)) return hostFailure;
  // A printer or a port knows being not ready, out of paper, and a fault
  // in writing; anything a disk would say of its medium is an I/O error
  // there.
  switch (hostFailure) {
    case HostFailure::NoMedium:
      return HostFailure::DeviceNotReady;
    case HostFailure::WrongMedium:
    case HostFailure::NoSpace:
      return HostFailure::IoError;
    default:
      return hostFailure;
  }
}

bool needsDiskReset(const CriticalError& failure) {
  return hostFailureOfCriticalError(failure) == HostFailure::WriteProtected;
}

std::uint8_t criticalErrorAnswer(const CriticalError& failure) {
  if ((failure.what & failAllowed) == 0 && (failure.what & ignoreAllowed) != 0) return answerIgnore;
  return answerFail;
}

}  // namespace kolvex
