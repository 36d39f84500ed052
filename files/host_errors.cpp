#include "files/host_errors.h"

#include <cerrno>
#include <optional>

#include "errors/run_error.h"
#include "host/host_error_numbers.h"

namespace kolvex {
namespace {

// Failures below the level of files: the same answer from whichever call
// met them.
std::optional<std::uint8_t> deviceLevelFailure(int hostError, Channel channel) {
  switch (hostError) {
    case EROFS:    // write-protected medium
    case ETXTBSY:  // the rest: another user holds the file
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return errors::PermissionDenied;
    case ENXIO:
    case ENODEV:
      return errors::DeviceUnavailable;
    case host_errno::noMedium:
      return errors::DiskNotReady;
    case host_errno::wrongMedium:
      return errors::DiskMediaError;
    case host_errno::outOfPaper:
      return errors::OutOfPaper;
    case host_errno::writeFault:
      return errors::DeviceFault;
    case host_errno::deviceNotReady:
      return errors::DeviceTimeout;
    case ETIMEDOUT:
      return channel == Channel::CharacterDevice ? errors::DeviceTimeout : errors::DiskNotReady;
    case EIO:
      return errors::DeviceIoError;
    case ENOMEM:
      return errors::OutOfMemory;
    default:
      return std::nullopt;
  }
}

// The classes an opening is refused with.
enum class Refusal {
  FileNotFound,
  PathNotFound,
  TooManyOpenFiles,
  AccessDenied,
  FullDirectory,
  Other
};

Refusal refusalOf(int hostError) {
  switch (hostError) {
    case ENOENT:
      return Refusal::FileNotFound;
    case ENOTDIR:
      return Refusal::PathNotFound;
    case EMFILE:
    case ENFILE:
      return Refusal::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:  // a directory opened as a file is refused as access denied
      return Refusal::AccessDenied;
    case ENOSPC:  // no room for one more directory entry
    case host_errno::quotaExceeded:
      return Refusal::FullDirectory;
    default:
      return Refusal::Other;
  }
}

std::uint8_t openingRefusal(HostStep step, LineFileMode mode, int hostError) {
  // A named file opened for writing whose last component is a symbolic link:
  // the result is never written through one, whatever it points to.
  if (hostError == ELOOP && mode == LineFileMode::Writing && step != HostStep::OpenDevice) {
    return errors::PathFileAccessError;
  }
  const Refusal refusal = refusalOf(hostError);
  if (refusal == Refusal::AccessDenied) return errors::PathFileAccessError;
  switch (step) {
    case HostStep::OpenExisting:
      if (refusal == Refusal::PathNotFound) return errors::PathNotFound;
      if (refusal == Refusal::TooManyOpenFiles) return errors::TooManyFiles;
      return mode == LineFileMode::Reading ? errors::FileNotFound : errors::TooManyFiles;
    case HostStep::CreateFile:
    case HostStep::OpenCreated:
      return refusal == Refusal::FileNotFound ? errors::FileNotFound : errors::TooManyFiles;
    case HostStep::OpenDevice:
      if (refusal == Refusal::FileNotFound) return errors::DeviceUnavailable;
      if (refusal == Refusal::TooManyOpenFiles) return errors::TooManyFiles;
      return errors::DeviceIoError;
    default:
      return errors::PathFileAccessError;
  }
}

bool isDiskFull(int hostError) {
  return hostError == 0 || hostError == ENOSPC || hostError == host_errno::quotaExceeded ||
         hostError == EFBIG;
}

}  // namespace

std::uint8_t runErrorForHostError(HostStep step, LineFileMode mode, Channel channel,
                                  int hostError) {
  // A device that failed while telling the current directory (a floppy
  // drive with no disk in it) is what went wrong; any other refusal says
  // only that the drive has no current directory to give.
  if (const auto failure = deviceLevelFailure(hostError, channel)) return *failure;
  if (step == HostStep::CurrentDirectory) return errors::DeviceUnavailable;
  switch (step) {
    case HostStep::Read:
    case HostStep::WriteOut:
    case HostStep::Close:
      if (channel == Channel::CharacterDevice) {
        // The printer driver says ENOSPC when the paper runs out.
        return hostError == ENOSPC ? errors::OutOfPaper : errors::DeviceIoError;
      }
      if (step == HostStep::WriteOut && isDiskFull(hostError)) return errors::DiskFull;
      // A file system that stores late (over the network) tells of a full
      // disk only when the file is closed.
      if (step == HostStep::Close && hostError != 0 && isDiskFull(hostError)) {
        return errors::DiskFull;
      }
      return errors::PathFileAccessError;
    default:
      return openingRefusal(step, mode, hostError);
  }
}

}  // namespace kolvex
