#include "files/host_errors.h"

#include <optional>

#include "errors/run_error.h"

namespace kolvex {
namespace {

// Failures below the level of files: the same answer from whichever call
// met them.
std::optional<std::uint8_t> deviceLevelFailure(HostFailure failure, Channel channel) {
  switch (failure) {
    case HostFailure::WriteProtected:
    case HostFailure::InUse:
      return errors::PermissionDenied;
    case HostFailure::NoSuchDevice:
      return errors::DeviceUnavailable;
    case HostFailure::NoMedium:
      return errors::DiskNotReady;
    case HostFailure::WrongMedium:
      return errors::DiskMediaError;
    case HostFailure::OutOfPaper:
      return errors::OutOfPaper;
    case HostFailure::WriteFault:
      return errors::DeviceFault;
    case HostFailure::DeviceNotReady:
      return errors::DeviceTimeout;
    case HostFailure::TimedOut:
      return channel == Channel::CharacterDevice ? errors::DeviceTimeout : errors::DiskNotReady;
    case HostFailure::IoError:
      return errors::DeviceIoError;
    case HostFailure::OutOfMemory:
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

Refusal refusalOf(HostFailure failure) {
  switch (failure) {
    case HostFailure::NotFound:
      return Refusal::FileNotFound;
    case HostFailure::PathNotFound:
      return Refusal::PathNotFound;
    case HostFailure::TooManyOpenFiles:
      return Refusal::TooManyOpenFiles;
    case HostFailure::AccessDenied:
    case HostFailure::IsDirectory:  // a directory opened as a file is refused as access denied
      return Refusal::AccessDenied;
    case HostFailure::NoSpace:  // no room for one more directory entry
    case HostFailure::QuotaExceeded:
      return Refusal::FullDirectory;
    default:
      return Refusal::Other;
  }
}

std::uint8_t openingRefusal(HostStep step, LineFileMode mode, HostFailure failure) {
  // A named file opened for writing whose last component is a symbolic link:
  // the result is never written through one, whatever it points to.
  if (failure == HostFailure::LinkNotFollowed && mode == LineFileMode::Writing &&
      step != HostStep::OpenDevice) {
    return errors::PathFileAccessError;
  }
  const Refusal refusal = refusalOf(failure);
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

bool isDiskFull(HostFailure failure) {
  return failure == HostFailure::None || failure == HostFailure::NoSpace ||
         failure == HostFailure::QuotaExceeded || failure == HostFailure::FileTooLarge;
}

}  // namespace

std::uint8_t runErrorForHostFailure(HostStep step, LineFileMode mode, Channel channel,
                                    HostFailure failure) {
  // A device that failed while telling the current directory (a floppy
  // drive with no disk in it) is what went wrong; any other refusal says
  // only that the drive has no current directory to give.
  if (const auto deviceFailure = deviceLevelFailure(failure, channel)) return *deviceFailure;
  if (step == HostStep::CurrentDirectory) return errors::DeviceUnavailable;
  switch (step) {
    case HostStep::Read:
    case HostStep::WriteOut:
    case HostStep::Close:
      if (channel == Channel::CharacterDevice) {
        // The printer driver says there is no space when the paper runs out.
        return failure == HostFailure::NoSpace ? errors::OutOfPaper : errors::DeviceIoError;
      }
      if (step == HostStep::WriteOut && isDiskFull(failure)) return errors::DiskFull;
      // A file system that stores late (over the network) tells of a full
      // disk only when the file is closed.
      if (step == HostStep::Close && failure != HostFailure::None && isDiskFull(failure)) {
        return errors::DiskFull;
      }
      return errors::PathFileAccessError;
    default:
      return openingRefusal(step, mode, failure);
  }
}

}  // namespace kolvex
