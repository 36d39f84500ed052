// Why a host call failed, in KOLVEX's own terms: each platform names its
// own codes (errno, DOS's error codes and critical errors, Windows' error
// codes) as one of these, in one table of its own, and the files layer
// turns them into run errors (files/host_errors.h). A condition is here
// when some answer depends on it; codes that get the same answer at every
// step, in every mode and on every channel share one.
#pragma once

#include <cstdint>

namespace kolvex {

enum class HostFailure : std::uint8_t {
  None,
  NotFound,          // the file, the last part of its path, is not there
  PathNotFound,      // a directory on the way is missing or no directory
  TooManyOpenFiles,  // no handle left, for the program or for the system
  AccessDenied,
  IsDirectory,  // a directory opened as a file
  NoSpace,      // the disk or its directory is full; on Windows also a printer's paper
  QuotaExceeded,
  FileTooLarge,
  WriteProtected,  // a read-only or write-protected medium
  InUse,           // shared, locked or busy: another user holds the file
  NoSuchDevice,    // a drive, unit or device that is not there
  NoMedium,        // a disk drive not ready: no disk in it
  WrongMedium,
  OutOfPaper,
  WriteFault,      // a device that says it could not write
  DeviceNotReady,  // a printer or serial port not ready
  TimedOut,
  IoError,  // failed below the level of files
  OutOfMemory,
  LinkNotFollowed,  // a symbolic link where none is followed, or too many links
  Unsupported,      // a question this file system cannot answer
  Other,
};

}  // namespace kolvex
