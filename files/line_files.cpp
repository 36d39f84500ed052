#include "files/line_files.h"

#include <new>
#include <utility>

#include "errors/run_error.h"
#include "files/devices.h"
#include "files/file_names.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/host_paths.h"
#include "files/line_file_table.h"

namespace kolvex {
namespace {

// Indexed by file number; slot 0 is never used.
std::array<std::unique_ptr<LineFile>, highestFileNumber + 1> openFiles;

DeviceWaitHook deviceWaitHook = nullptr;

bool isOutOfRange(FileNumber number) {
  return static_cast<std::uint16_t>(number) > static_cast<std::uint16_t>(highestFileNumber);
}

std::unique_ptr<LineFile> newLineFile(FileNumber number, LineFileMode mode) {
  std::unique_ptr<LineFile> file(new (std::nothrow) LineFile);
  if (!file) raiseRunError(errors::OutOfMemory);
  file->number = number;
  file->mode = mode;
  return file;
}

void refuseIfAlreadyOpen(const std::string& fullName, LineFileMode mode) {
  for (const auto& open : openFiles) {
    if (!open || open->openedByDeviceName || open->fullName != fullName) continue;
    if (mode == LineFileMode::Writing || open->mode == LineFileMode::Writing) {
      raiseRunError(errors::FileAlreadyOpen);
    }
  }
}

// Two names may reach one host file (a link, a long name and its 8.3 form):
// writing to the list being read would truncate it at the first write-out. The
// handle opened for writing has not changed the file yet.
void refuseIfSameFileOpen(LineFile& file) {
  const auto identity = hostFileSystem().handleIdentity(file.handle);
  if (identity.failure != HostFailure::None) return;
  file.identity = identity.value;
  for (const auto& open : openFiles) {
    if (!open || open->openedByDeviceName || open->identity != file.identity) continue;
    if (file.mode == LineFileMode::Writing || open->mode == LineFileMode::Writing) {
      hostFileSystem().closeHandle(file.handle);
      raiseRunError(errors::FileAlreadyOpen);
    }
  }
}

[[noreturn]] void raiseOpeningFailure(HostStep step, LineFileMode mode, HostFailure failure) {
  raiseRunError(runErrorForHostFailure(step, mode, Channel::DiskFile, failure));
}

// The host refuses to open for writing through a symbolic link. A link that
// reaches a file open here is still the case of the result being that file.
[[noreturn]] void raiseWritingFailure(HostStep step, const std::string& path, HostFailure failure) {
  if (failure == HostFailure::LinkNotFollowed) {
    const auto reached = hostFileSystem().pathIdentity(path);
    for (const auto& open : openFiles) {
      if (reached.failure == HostFailure::None && open && !open->openedByDeviceName &&
          open->identity == reached.value) {
        raiseRunError(errors::FileAlreadyOpen);
      }
    }
  }
  raiseOpeningFailure(step, LineFileMode::Writing, failure);
}

int openHostFile(const HostLookup& where, LineFileMode mode) {
  HostFileSystem& host = hostFileSystem();
  if (mode == LineFileMode::Reading) {
    const auto opened = where.failure != HostFailure::None ? HostResult<int>{-1, where.failure}
                                                           : host.openForReading(where.path);
    if (opened.failure != HostFailure::None) {
      raiseOpeningFailure(HostStep::OpenExisting, mode, opened.failure);
    }
    return opened.value;
  }
  const auto opened = where.failure != HostFailure::None ? HostResult<int>{-1, where.failure}
                                                         : host.openForWriting(where.path);
  if (opened.failure == HostFailure::None) return opened.value;
  if (opened.failure != HostFailure::NotFound) {
    raiseWritingFailure(HostStep::OpenExisting, where.path, opened.failure);
  }

  const auto created = host.createFile(where.path);
  if (created.failure != HostFailure::None) {
    raiseWritingFailure(HostStep::CreateFile, where.path, created.failure);
  }
  learnCreatedFile(where);
  // The new file is opened afresh, just as an existing one is.
  host.closeHandle(created.value);
  const auto reopened = host.openForWriting(where.path);
  if (reopened.failure != HostFailure::None) {
    raiseWritingFailure(HostStep::OpenCreated, where.path, reopened.failure);
  }
  return reopened.value;
}

// Decides by the kind of handle whether the file is a disk file or a
// stream. A directory is refused as a file.
void learnHandleKind(LineFile& file, HostStep openingStep) {
  const auto kind = hostFileSystem().handleKind(file.handle);
  HostFailure refusal = kind.failure;
  if (refusal == HostFailure::None && kind.value == HostFileKind::Directory) {
    refusal = HostFailure::IsDirectory;
  }
  if (refusal != HostFailure::None) {
    if (file.ownsHandle) hostFileSystem().closeHandle(file.handle);
    raiseOpeningFailure(openingStep, file.mode, refusal);
  }
  file.isDevice = kind.value == HostFileKind::Stream;
}

}  // namespace

LineFile* findOpenFile(FileNumber number) {
  if (number <= 0 || isOutOfRange(number)) return nullptr;
  return openFiles[static_cast<std::size_t>(number)].get();
}

void setDeviceWaitHook(DeviceWaitHook hook) {
  deviceWaitHook = hook;
}

void beforeDeviceWait() {
  if (deviceWaitHook != nullptr) deviceWaitHook();
}

HostFailure releaseFile(FileNumber number) {
  std::unique_ptr<LineFile> file = std::move(openFiles[static_cast<std::size_t>(number)]);
  if (!file || !file->ownsHandle) return HostFailure::None;
  return hostFileSystem().closeHandle(file->handle).failure;
}

FileNumber nextFreeFileNumber() {
  FileNumber number = 1;
  while (number <= highestFileNumber && openFiles[static_cast<std::size_t>(number)]) ++number;
  return number;
}

void openLineFile(std::string_view name, FileNumber number, LineFileMode mode) {
  if (isOutOfRange(number)) raiseRunError(errors::BadFileNameOrNumber);
  NormalisedName normalised = normaliseFileName(name);
  if (number == 0) raiseRunError(errors::BadFileNameOrNumber);
  if (findOpenFile(number) != nullptr) raiseRunError(errors::FileAlreadyOpen);

  if (normalised.device) {
    const DeviceName device = *normalised.device;
    refuseUnservedDevice(device, mode);
    std::unique_ptr<LineFile> file = newLineFile(number, mode);
    const DeviceHandle opened = openDevice(device, mode);
    file->handle = opened.handle;
    file->ownsHandle = opened.owned;
    file->openedByDeviceName = true;
    learnHandleKind(*file, HostStep::OpenDevice);
    openFiles[static_cast<std::size_t>(number)] = std::move(file);
    return;
  }

  refuseIfAlreadyOpen(normalised.fullName, mode);
  std::unique_ptr<LineFile> file = newLineFile(number, mode);
  file->fullName = std::move(normalised.fullName);
  file->handle = openHostFile(findHostPath(file->fullName), mode);
  learnHandleKind(*file,
                  mode == LineFileMode::Reading ? HostStep::OpenExisting : HostStep::OpenCreated);
  if (!file->isDevice) refuseIfSameFileOpen(*file);
  file->pendingTruncate = mode == LineFileMode::Writing && !file->isDevice;
  openFiles[static_cast<std::size_t>(number)] = std::move(file);
}

void closeAllFiles(CloseFailureHandler onFailure) {
  for (FileNumber number = 1; number <= highestFileNumber; ++number) {
    LineFile* file = findOpenFile(number);
    if (file == nullptr) continue;
    // The file leaves the table before its failure is handed on: a close
    // after the report then goes on with the files that are left.
    const std::uint8_t writeOutFailure =
        file->mode == LineFileMode::Writing ? writeOutBuffer(*file) : 0;
    const Channel channel = file->channel();
    const HostFailure closeFailure = releaseFile(number);
    if (writeOutFailure != 0) {
      onFailure(writeOutFailure);
    } else if (closeFailure != HostFailure::None) {
      onFailure(
          runErrorForHostFailure(HostStep::Close, LineFileMode::Writing, channel, closeFailure));
    }
  }
}

}  // namespace kolvex
