// The file system on DOS's handle calls (INT 21h). Host paths are DOS's own:
// the normalised names themselves, drive and backslashes included, which
// DOS finds case-insensitively as 8.3 names. A device name such as NUL or
// COM1 is opened like a file and known afterwards by its device information.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/dos/dos_calls.h"
#include "host/dos/dos_critical_errors.h"
#include "host/dos/dos_error_codes.h"
#include "host/file_system.h"

namespace kolvex {
namespace {

using dos::DosAnswer;
using dos::extendedError;
using dos::resetDisks;
namespace device_information = dos::device_information;

constexpr std::uint8_t readAccess = 0x00;   // compatibility sharing
constexpr std::uint8_t writeAccess = 0x01;  // compatibility sharing
constexpr std::uint16_t normalAttributes = 0x00;
constexpr std::uint16_t directoryAttribute = 0x10;
// Hidden, system and directory entries too: a listing shows every name.
constexpr std::uint16_t everyEntry = 0x16;
constexpr std::uint16_t invalidDrive = 0x0F;
constexpr std::uint16_t noMoreFiles = 0x12;
constexpr std::uint16_t fileNotFound = 0x02;
constexpr std::uint16_t fileExists = 0x50;

// A call's answer, and its failure: None when it succeeded.
struct FileAnswer {
  DosAnswer answer;
  HostFailure failure = HostFailure::None;
};

// The failure of the call that has just returned. A critical error the
// handler recorded during the call is the failure, whatever DOS then said:
// it is what went wrong, and the code DOS gives back after a Fail says only
// that the call gave up.
HostFailure failureOf(const DosAnswer& answer) {
  if (const auto failure = takeRecordedCriticalError()) {
    if (needsDiskReset(*failure)) resetDisks();
    return hostFailureOfCriticalError(*failure);
  }
  if (!answer.failed) return HostFailure::None;
  const std::uint16_t code = answer.error;
  // DOS gives a sharing or lock violation, or a full directory, back as an
  // access denial; only the extended error tells them apart.
  return hostFailureOfDosError(code == dos_error::accessDenied ? extendedError() : code);
}

// Out of line: the files' calls are compiled for speed, and each of them
// would otherwise carry a copy of it.
[[gnu::noinline]] void forgetCriticalError() {
  takeRecordedCriticalError();
}

// One of DOS's calls (dos_calls.h) made for the files layer: a critical
// error recorded before it, outside the files layer, is forgotten first.
template <typename Call, typename... Arguments>
FileAnswer callFiles(Call call, Arguments... arguments) {
  forgetCriticalError();
  const DosAnswer answer = call(arguments...);
  return {answer, failureOf(answer)};
}

// DOS writes what it still holds of the file here; the handle is gone even
// when that fails.
HostFailure closeDosHandle(std::uint16_t handle) {
  return callFiles(dos::closeHandle, handle).failure;
}

// The handle a call opened, or its failure. An Ignore answer lets the call
// succeed after its critical error: that handle is closed again.
HostResult<int> openedHandle(const DosAnswer& opened, HostFailure failure) {
  if (failure == HostFailure::None) return {opened.value, HostFailure::None};
  if (!opened.failed) closeDosHandle(opened.value);
  return {-1, failure};
}

HostResult<std::uint16_t> deviceInformation(int handle) {
  const auto [information, failure] =
      callFiles(dos::deviceInformation, static_cast<std::uint16_t>(handle));
  return {information.value, failure};
}

// A device opened by its name (NUL, COM1, LPT1) passes every byte, Ctrl-Z
// and Ctrl-C included, and is read without echo or line editing. The mode
// belongs to this handle alone: standard input and output, which the shell
// shares, keep theirs. True for a disk file's handle, which keeps DOS's
// own mode.
bool isDiskFileElseRaw(int handle) {
  const auto information = deviceInformation(handle);
  if (information.failure != HostFailure::None) return false;
  if ((information.value & device_information::characterDevice) == 0) return true;
  callFiles(dos::setDeviceInformation, static_cast<std::uint16_t>(handle),
            static_cast<std::uint16_t>(information.value | device_information::rawMode));
  return false;
}

// *diskFile, where asked, tells whether the handle is a disk file's.
HostResult<int> openHandle(const std::string& path, std::uint8_t access, bool* diskFile = nullptr) {
  const auto [answer, failure] = callFiles(dos::openHandle, path.c_str(), access);
  const HostResult<int> opened = openedHandle(answer, failure);
  const bool onDisk = opened.failure == HostFailure::None && isDiskFileElseRaw(opened.value);
  if (diskFile != nullptr) *diskFile = onDisk;
  return opened;
}

// A list is read in 512-byte steps, and DOS's cost is a call's, hardly
// its bytes' (on FreeDOS a 2 KB read costs about what a 512-byte one
// does), so the one disk file being read is read ahead 2 KB at a time and
// its steps are handed out from there. A read-ahead that fails is made
// again in the caller's steps from where it began, and no more is read
// ahead: a bad sector then fails the very step it would have failed
// anyway, with every line before it trimmed.
struct ReadAhead {
  static constexpr int none = -1;
  int handle = none;
  std::uint32_t handedOut = 0;  // the file's position as the caller sees it
  std::uint16_t at = 0;
  std::uint16_t end = 0;
  char bytes[2048];
};
ReadAhead readAhead;

// A transfer never passes the 64 KB of the data segment, so its size always
// fits in CX.
std::uint16_t transferSize(std::size_t size) {
  return static_cast<std::uint16_t>(size);
}

HostResult<std::size_t> readDirectly(int handle, char* into, std::size_t size) {
  const auto [read, failure] =
      callFiles(dos::readHandle, static_cast<std::uint16_t>(handle), into, transferSize(size));
  if (failure != HostFailure::None) return {0, failure};
  return {read.value, HostFailure::None};
}

// Back to where the caller stands, for reads of its own size from there.
HostFailure giveUpReadingAhead() {
  const auto handle = static_cast<std::uint16_t>(readAhead.handle);
  readAhead.handle = ReadAhead::none;
  return callFiles(dos::seekFromStart, handle, readAhead.handedOut).failure;
}

HostResult<std::size_t> readThroughReadAhead(char* into, std::size_t size) {
  const int handle = readAhead.handle;
  if (readAhead.at == readAhead.end) {
    const auto filled = readDirectly(handle, readAhead.bytes, sizeof readAhead.bytes);
    if (filled.failure != HostFailure::None) {
      if (const HostFailure failure = giveUpReadingAhead(); failure != HostFailure::None) {
        return {0, failure};
      }
      return readDirectly(handle, into, size);
    }
    readAhead.at = 0;
    readAhead.end = static_cast<std::uint16_t>(filled.value);
  }
  const std::size_t given = std::min<std::size_t>(size, readAhead.end - readAhead.at);
  std::memcpy(into, readAhead.bytes + readAhead.at, given);
  readAhead.at = static_cast<std::uint16_t>(readAhead.at + given);
  readAhead.handedOut += given;
  return {given, HostFailure::None};
}

std::string rootOf(char driveLetter) {
  return std::string{driveLetter, ':', '\\'};
}

std::uint8_t driveNumber(char driveLetter) {
  return static_cast<std::uint8_t>(driveLetter - 'A' + 1);
}

// The disk transfer area that find-first and find-next fill in: the name
// lies at 1Eh, at most 12 characters and a NUL.
struct FindRecord {
  char reserved[0x1E];
  char name[13];
  char rest[128 - 0x1E - 13];
};

class DiskTransferArea {
 public:
  explicit DiskTransferArea(FindRecord& record) : previous_(dos::diskTransferArea()) {
    dos::setDiskTransferArea({dos::dataSegment(), dos::dataOffset(&record)});
  }
  ~DiskTransferArea() { dos::setDiskTransferArea(previous_); }
  DiskTransferArea(const DiskTransferArea&) = delete;
  DiskTransferArea& operator=(const DiskTransferArea&) = delete;

 private:
  dos::FarAddress previous_;
};

class DosFileSystem final : public HostFileSystem {
 public:
  HostResult<int> openForReading(const std::string& path) override {
    bool diskFile = false;
    const HostResult<int> opened = openHandle(path, readAccess, &diskFile);
    if (diskFile && readAhead.handle == ReadAhead::none) {
      readAhead.handle = opened.value;
      readAhead.handedOut = 0;
      readAhead.at = 0;
      readAhead.end = 0;
    }
    return opened;
  }

  HostResult<int> openForWriting(const std::string& path) override {
    return openHandle(path, writeAccess);
  }

  HostResult<int> createFile(const std::string& path) override {
    // Create-new rather than create: a file that appeared meanwhile keeps
    // its content, as on every host.
    const auto [created, failure] = callFiles(dos::createNewHandle, path.c_str(), normalAttributes);
    if (failure != HostFailure::None && created.failed && created.error == fileExists) {
      return openHandle(path, writeAccess);
    }
    return openedHandle(created, failure);
  }

  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    if (handle == readAhead.handle) return readThroughReadAhead(into, size);
    return readDirectly(handle, into, size);
  }

  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override {
    if (size == 0) return {0, HostFailure::None};  // a write of nothing would cut the file
    const auto [written, failure] =
        callFiles(dos::writeHandle, static_cast<std::uint16_t>(handle), from, transferSize(size));
    if (failure != HostFailure::None) return {written.failed ? 0U : written.value, failure};
    // Fewer bytes than asked: the disk is full.
    return {written.value, HostFailure::None};
  }

  HostResult<bool> truncate(int handle) override {
    // A write of no bytes cuts the file where it stands: at its start, since
    // nothing was written yet.
    const auto [cut, failure] =
        callFiles(dos::writeHandle, static_cast<std::uint16_t>(handle), nullptr, transferSize(0));
    return {failure == HostFailure::None, failure};
  }

  HostResult<bool> closeHandle(int handle) override {
    if (handle == readAhead.handle) readAhead.handle = ReadAhead::none;
    const HostFailure failure = closeDosHandle(static_cast<std::uint16_t>(handle));
    return {failure == HostFailure::None, failure};
  }

  HostResult<HostFileKind> handleKind(int handle) override {
    const auto information = deviceInformation(handle);
    if (information.failure != HostFailure::None) {
      return {HostFileKind::Stream, information.failure};
    }
    return {(information.value & device_information::characterDevice) != 0
                ? HostFileKind::Stream
                : HostFileKind::RegularFile,
            HostFailure::None};
  }

  HostResult<HostFileKind> pathKind(const std::string& path) override {
    const auto [attributes, failure] = callFiles(dos::fileAttributes, path.c_str());
    if (failure != HostFailure::None) return {HostFileKind::Stream, failure};
    return {(attributes.value & directoryAttribute) != 0 ? HostFileKind::Directory
                                                         : HostFileKind::RegularFile,
            HostFailure::None};
  }

  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override {
    std::string pattern = path;
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
    pattern += "*.*";
    FindRecord record{};
    const DiskTransferArea area(record);
    HostResult<std::vector<std::string>> result;
    FileAnswer found = callFiles(dos::findFirst, pattern.c_str(), everyEntry);
    for (;;) {
      if (found.failure != HostFailure::None) {
        // An empty root has not even "." to show.
        const DosAnswer& last = found.answer;
        const bool atEnd = last.failed && (last.error == noMoreFiles || last.error == fileNotFound);
        if (!atEnd) result.failure = found.failure;
        return result;
      }
      record.name[sizeof record.name - 1] = '\0';
      const std::string name = record.name;
      if (name != "." && name != "..") result.value.push_back(name);
      found = callFiles(dos::findNext);
    }
  }

  HostResult<std::string> currentDirectory() override {
    return driveCurrentDirectory(currentDrive());
  }

  char currentDrive() override { return static_cast<char>('A' + dos::currentDrive()); }

  // Asks whether the drive is remote, which DOS answers from its own
  // tables: an empty floppy drive exists, and opening a file on it meets
  // the critical error "drive not ready".
  bool driveExists(char driveLetter) override {
    if (driveLetter < 'A' || driveLetter > 'Z') return false;
    const DosAnswer remote = callFiles(dos::driveIsRemote, driveNumber(driveLetter)).answer;
    return !(remote.failed && remote.error == invalidDrive);
  }

  std::string driveRoot(char driveLetter) override { return rootOf(driveLetter); }

  HostResult<std::string> driveCurrentDirectory(char driveLetter) override {
    // 64 bytes: the longest path DOS keeps, without drive and root.
    char below[64] = {};
    const HostFailure failure =
        callFiles(dos::currentDirectory, driveNumber(driveLetter), below).failure;
    if (failure != HostFailure::None) return {{}, failure};
    below[sizeof below - 1] = '\0';
    return {rootOf(driveLetter) + below, HostFailure::None};
  }
};

}  // namespace

HostFileSystem& platformFileSystem() {
  static DosFileSystem fileSystem;
  return fileSystem;
}

int standardInputHandle() {
  return 0;
}

int standardOutputHandle() {
  return 1;
}

// DOS's own devices, found by name from any directory.
std::string hostSerialPortPath(int number) {
  return std::string("COM") + static_cast<char>('0' + number);
}

std::string hostPrinterPath(int number) {
  return std::string("LPT") + static_cast<char>('0' + number);
}

}  // namespace kolvex
