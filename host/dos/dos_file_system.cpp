// The file system on DOS's handle calls (INT 21h). Host paths are DOS's own:
// the normalised names themselves, drive and backslashes included, which
// DOS finds case-insensitively as 8.3 names. A device name such as NUL or
// COM1 is opened like a file and known afterwards by its device information.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/dos/dos_critical_errors.h"
#include "host/dos/dos_error_codes.h"
#include "host/dos/dos_interrupts.h"
#include "host/file_system.h"

namespace kolvex {
namespace {

using dos::Registers;

constexpr std::uint8_t readAccess = 0x00;   // compatibility sharing
constexpr std::uint8_t writeAccess = 0x01;  // compatibility sharing
constexpr std::uint16_t normalAttributes = 0x00;
constexpr std::uint16_t directoryAttribute = 0x10;
// Hidden, system and directory entries too: a listing shows every name.
constexpr std::uint16_t everyEntry = 0x16;
constexpr std::uint16_t isCharacterDevice = 0x80;
constexpr std::uint16_t rawMode = 0x20;
constexpr std::uint16_t invalidDrive = 0x0F;
constexpr std::uint16_t noMoreFiles = 0x12;
constexpr std::uint16_t fileNotFound = 0x02;
constexpr std::uint16_t fileExists = 0x50;

// Registers hold offsets into the program's data segment, where every
// buffer and string of the program lies.
std::uint16_t offsetOf(const void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

std::uint16_t extendedError() {
  Registers registers;
  registers.ax = 0x5900;
  dos::callDos(registers);
  return registers.ax;
}

void resetDisks() {
  Registers registers;
  registers.ax = 0x0D00;
  dos::callDos(registers);
}

// Calls DOS and gives back the call's failure, None when it succeeded. A
// critical error the handler recorded during the call is the failure,
// whatever DOS then said: it is what went wrong, and the code DOS gives
// back after a Fail says only that the call gave up.
HostFailure callFiles(Registers& registers) {
  takeRecordedCriticalError();
  dos::callDos(registers);
  if (const auto failure = takeRecordedCriticalError()) {
    if (needsDiskReset(*failure)) resetDisks();
    return hostFailureOfCriticalError(*failure);
  }
  if (!registers.carry()) return HostFailure::None;
  const std::uint16_t code = registers.ax;
  // DOS gives a sharing or lock violation, or a full directory, back as an
  // access denial; only the extended error tells them apart.
  return hostFailureOfDosError(code == dos_error::accessDenied ? extendedError() : code);
}

// DOS writes what it still holds of the file here; the handle is gone even
// when that fails.
HostFailure closeDosHandle(std::uint16_t handle) {
  Registers registers;
  registers.ax = 0x3E00;
  registers.bx = handle;
  return callFiles(registers);
}

// The handle a call opened, or its failure. An Ignore answer lets the call
// succeed after its critical error: that handle is closed again.
HostResult<int> openedHandle(const Registers& registers, HostFailure failure) {
  if (failure == HostFailure::None) return {registers.ax, HostFailure::None};
  if (!registers.carry()) closeDosHandle(registers.ax);
  return {-1, failure};
}

HostResult<std::uint16_t> deviceInformation(int handle) {
  Registers registers;
  registers.ax = 0x4400;
  registers.bx = static_cast<std::uint16_t>(handle);
  const HostFailure failure = callFiles(registers);
  return {registers.dx, failure};
}

// A device opened by its name (NUL, COM1, LPT1) passes every byte, Ctrl-Z
// and Ctrl-C included, and is read without echo or line editing. The mode
// belongs to this handle alone: standard input and output, which the shell
// shares, keep theirs. True for a disk file's handle, which keeps DOS's
// own mode.
bool isDiskFileElseRaw(int handle) {
  const auto information = deviceInformation(handle);
  if (information.failure != HostFailure::None) return false;
  if ((information.value & isCharacterDevice) == 0) return true;
  Registers registers;
  registers.ax = 0x4401;
  registers.bx = static_cast<std::uint16_t>(handle);
  registers.dx = static_cast<std::uint16_t>((information.value & 0x00FFU) | rawMode);
  callFiles(registers);
  return false;
}

// *diskFile, where asked, tells whether the handle is a disk file's.
HostResult<int> openHandle(const std::string& path, std::uint8_t access, bool* diskFile = nullptr) {
  Registers registers;
  registers.ax = dos::word(0x3D, access);
  registers.dx = offsetOf(path.c_str());
  const HostResult<int> opened = openedHandle(registers, callFiles(registers));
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

// A read (3Fh) or a write (40h) of a handle's bytes. A transfer never
// passes the 64 KB of the data segment, so its size always fits in CX.
Registers handleTransfer(std::uint8_t function, int handle, const void* at, std::size_t size) {
  Registers registers;
  registers.ax = dos::word(function, 0);
  registers.bx = static_cast<std::uint16_t>(handle);
  registers.cx = static_cast<std::uint16_t>(size);
  registers.dx = offsetOf(at);
  return registers;
}

HostResult<std::size_t> readDirectly(int handle, char* into, std::size_t size) {
  Registers registers = handleTransfer(0x3F, handle, into, size);
  const HostFailure failure = callFiles(registers);
  if (failure != HostFailure::None) return {0, failure};
  return {registers.ax, HostFailure::None};
}

// Back to where the caller stands, for reads of its own size from there.
HostFailure giveUpReadingAhead() {
  Registers registers;
  registers.ax = 0x4200;
  registers.bx = static_cast<std::uint16_t>(readAhead.handle);
  registers.cx = static_cast<std::uint16_t>(readAhead.handedOut >> 16);
  registers.dx = static_cast<std::uint16_t>(readAhead.handedOut & 0xFFFFU);
  readAhead.handle = ReadAhead::none;
  return callFiles(registers);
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
  explicit DiskTransferArea(FindRecord& record) {
    Registers saved;
    saved.ax = 0x2F00;
    dos::callDos(saved);
    previous_ = {saved.es, saved.bx};
    setTransferArea({dos::dataSegment(), offsetOf(&record)});
  }
  ~DiskTransferArea() { setTransferArea(previous_); }
  DiskTransferArea(const DiskTransferArea&) = delete;
  DiskTransferArea& operator=(const DiskTransferArea&) = delete;

 private:
  static void setTransferArea(dos::FarAddress area) {
    Registers registers;
    registers.ax = 0x1A00;
    registers.ds = area.segment;
    registers.dx = area.offset;
    dos::callDos(registers);
  }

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
    Registers registers;
    registers.ax = 0x5B00;
    registers.cx = normalAttributes;
    registers.dx = offsetOf(path.c_str());
    const HostFailure failure = callFiles(registers);
    if (failure != HostFailure::None && registers.carry() && registers.ax == fileExists) {
      return openHandle(path, writeAccess);
    }
    return openedHandle(registers, failure);
  }

  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    if (handle == readAhead.handle) return readThroughReadAhead(into, size);
    return readDirectly(handle, into, size);
  }

  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override {
    if (size == 0) return {0, HostFailure::None};  // a write of nothing would cut the file
    Registers registers = handleTransfer(0x40, handle, from, size);
    const HostFailure failure = callFiles(registers);
    if (failure != HostFailure::None) return {registers.carry() ? 0U : registers.ax, failure};
    // Fewer bytes than asked: the disk is full.
    return {registers.ax, HostFailure::None};
  }

  HostResult<bool> truncate(int handle) override {
    // A write of no bytes cuts the file where it stands: at its start, since
    // nothing was written yet.
    Registers registers;
    registers.ax = 0x4000;
    registers.bx = static_cast<std::uint16_t>(handle);
    registers.cx = 0;
    const HostFailure failure = callFiles(registers);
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
    return {(information.value & isCharacterDevice) != 0 ? HostFileKind::Stream
                                                         : HostFileKind::RegularFile,
            HostFailure::None};
  }

  HostResult<HostFileKind> pathKind(const std::string& path) override {
    Registers registers;
    registers.ax = 0x4300;
    registers.dx = offsetOf(path.c_str());
    const HostFailure failure = callFiles(registers);
    if (failure != HostFailure::None) return {HostFileKind::Stream, failure};
    return {(registers.cx & directoryAttribute) != 0 ? HostFileKind::Directory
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
    Registers registers;
    registers.ax = 0x4E00;
    registers.cx = everyEntry;
    registers.dx = offsetOf(pattern.c_str());
    for (;;) {
      const HostFailure failure = callFiles(registers);
      if (failure != HostFailure::None) {
        // An empty root has not even "." to show.
        const bool atEnd =
            registers.carry() && (registers.ax == noMoreFiles || registers.ax == fileNotFound);
        if (!atEnd) result.failure = failure;
        return result;
      }
      record.name[sizeof record.name - 1] = '\0';
      const std::string name = record.name;
      if (name != "." && name != "..") result.value.push_back(name);
      registers = Registers{};
      registers.ax = 0x4F00;
    }
  }

  HostResult<std::string> currentDirectory() override {
    return driveCurrentDirectory(currentDrive());
  }

  char currentDrive() override {
    Registers registers;
    registers.ax = 0x1900;
    dos::callDos(registers);
    return static_cast<char>('A' + dos::low(registers.ax));
  }

  // Asks whether the drive is remote, which DOS answers from its own
  // tables: an empty floppy drive exists, and opening a file on it meets
  // the critical error "drive not ready".
  bool driveExists(char driveLetter) override {
    if (driveLetter < 'A' || driveLetter > 'Z') return false;
    Registers registers;
    registers.ax = 0x4409;
    registers.bx = driveNumber(driveLetter);
    callFiles(registers);
    return !(registers.carry() && registers.ax == invalidDrive);
  }

  std::string driveRoot(char driveLetter) override { return rootOf(driveLetter); }

  HostResult<std::string> driveCurrentDirectory(char driveLetter) override {
    // 64 bytes: the longest path DOS keeps, without drive and root.
    char below[64] = {};
    Registers registers;
    registers.ax = 0x4700;
    registers.dx = driveNumber(driveLetter);
    registers.si = offsetOf(below);
    const HostFailure failure = callFiles(registers);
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
