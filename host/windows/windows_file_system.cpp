// The file system on the Win32 API. Host paths are UTF-8 with "/" between
// components ("D:/BBS/FILES.BBS"); they become UTF-16 only here, at the
// call. The layer's handles are the numbers of windows_handles.h.
#include <windows.h>

#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/windows/windows_handles.h"
#include "host/windows/windows_host_errors.h"

namespace kolvex {
namespace {

// Has to come before any further Win32 call, which could replace the thread's last error.
HostFailure lastFailure() {
  return hostFailureOf(::GetLastError());
}

// The first conversion only counts, the second fills. With the length given, no terminator is
// counted: the five bytes of "D:/é" make four units. Windows refuses a length of 0, so an empty
// text returns early.
std::wstring wideFrom(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Counts first and fills second, as wideFrom does; a surrogate pair, two units, becomes four
// bytes.
std::string utf8From(const wchar_t* wide, std::size_t length) {
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), size, nullptr,
                        nullptr);
  return text;
}

// A host path as Windows takes it.
std::wstring windowsPath(const std::string& hostPath) {
  std::wstring path = wideFrom(hostPath);
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  return path;
}

// A path from Windows in the layer's form.
std::string hostPathFrom(const std::wstring& path) {
  std::string result = utf8From(path.data(), path.size());
  // In UTF-8 each byte of a character outside ASCII is 0x80 or above, so a byte equal to the
  // backslash is a real separator and never part of another character.
  for (char& byte : result) {
    if (byte == '\\') byte = '/';
  }
  return result;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The failure is read here, right after the opening call. On success the caller gets a number, and
// the handle stays open until closeHandle is called with it.
HostResult<int> addOpened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return {-1, lastFailure()};
  return {addHostHandle(handle), HostFailure::None};
}

// Opens for writing without following a link (a reparse point) that is
// the last component: one is refused as on every host, dangling or not.
HostResult<int> openWritable(const std::string& path, DWORD disposition) {
  // Others may read the file while it is open here, but not open it for writing. The reparse point
  // flag opens a link itself, so the attributes asked for below are the link's and not its
  // target's.
  const HANDLE handle =
      ::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {-1, lastFailure()};
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) != 0 &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ::CloseHandle(handle);
    return {-1, HostFailure::LinkNotFollowed};
  }
  return addOpened(handle);
}

// A console, a pipe or a port is a Stream with no failure. Stream also comes back when the query
// fails, so a caller has to look at failure before it believes the kind.
HostFileKind kindOf(HANDLE handle, HostFailure& failure) {
  failure = HostFailure::None;
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) return HostFileKind::Stream;
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information) == 0) {
    failure = lastFailure();
    return HostFileKind::Stream;
  }
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? HostFileKind::Directory
                                                                        : HostFileKind::RegularFile;
}

HostResult<HostFileIdentity> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (::GetFileInformationByHandle(handle, &information) == 0) return {{}, lastFailure()};
  // The index comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast must come
  // before the shift, since a 32-bit value cannot be shifted by 32. An index counts only within
  // its volume, hence the serial number beside it.
  const unsigned long long index =
      (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) |
      information.nFileIndexLow;
  return {{information.dwVolumeSerialNumber, index}, HostFailure::None};
}

// A handle that only asks about the file a path reaches, links followed.
class PathProbe {
 public:
  // Access 0 asks for neither reading nor writing, which is enough for kind and identity. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened at all.
  explicit PathProbe(const std::string& path)
      : handle_(::CreateFileW(windowsPath(path).c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
        failure_(handle_ == INVALID_HANDLE_VALUE ? lastFailure() : HostFailure::None) {}
  ~PathProbe() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  PathProbe(const PathProbe&) = delete;
  PathProbe& operator=(const PathProbe&) = delete;

  HANDLE handle() const { return handle_; }
  HostFailure failure() const { return failure_; }

 private:
  // Must stay declared before failure_: members are initialised in this order, and failure_ is
  // worked out from handle_.
  HANDLE handle_;
  HostFailure failure_;
};

std::string driveRootOf(char driveLetter) {
  return std::string{driveLetter, ':', '/'};
}

// Keeps no state of its own. Opening turns a Windows handle into a number, the calls on an open
// file look the handle up by that number, and the calls on a path open a PathProbe for just as
// long as they run.
class WindowsFileSystem final : public HostFileSystem {
 public:
  // Sharing writes is what lets a file be read while openWritable still holds it with write
  // access. A link is followed here, unlike there.
  HostResult<int> openForReading(const std::string& path) override {
    return addOpened(::CreateFileW(windowsPath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  }

  HostResult<int> openForWriting(const std::string& path) override {
    // No truncation: an existing file keeps its content until the first
    // write-out.
    return openWritable(path, OPEN_EXISTING);
  }

  HostResult<int> createFile(const std::string& path) override {
    // OPEN_ALWAYS makes a missing file but leaves an existing one as it is; emptying it takes a
    // call of truncate.
    return openWritable(path, OPEN_ALWAYS);
  }

  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    DWORD delivered = 0;
    // At the end of a file ReadFile succeeds with 0 bytes, so the end of a pipe is reported the
    // same way, as 0 with no failure. Fewer bytes than asked for are no failure either.
    if (::ReadFile(hostHandleOf(handle), into, oneCallSize(size), &delivered, nullptr) == 0) {
      const DWORD error = ::GetLastError();
      // A pipe whose writer is gone is at its end.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, HostFailure::None};
      return {0, hostFailureOf(error)};
    }
    return {delivered, HostFailure::None};
  }

  HostResult<std::size_t> writeBytes(int handle, const char* from, std::size_t size) override {
    const auto [stored, failed] = writeAll(hostHandleOf(handle), from, size);
    // The count goes back even on failure, so that the caller knows how much was written before
    // it.
    if (failed) return {stored, lastFailure()};
    return {stored, HostFailure::None};
  }

  HostResult<bool> truncate(int handle) override {
    const HANDLE target = hostHandleOf(handle);
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the file pointer, so the pointer goes to 0 first; the next write then
    // starts at the beginning.
    if (::SetFilePointerEx(target, start, nullptr, FILE_BEGIN) == 0 ||
        ::SetEndOfFile(target) == 0) {
      return {false, lastFailure()};
    }
    return {true, HostFailure::None};
  }

  HostResult<bool> closeHandle(int handle) override {
    const HANDLE target = takeHostHandle(handle);
    // No Win32 call has failed at this point, so there is no last error to translate.
    if (target == INVALID_HANDLE_VALUE) return {false, HostFailure::Other};
    // Whatever Windows still held for the file is on the disk once the
    // handle is closed; a failure here is the last word on the writes.
    if (::CloseHandle(target) == 0) return {false, lastFailure()};
    return {true, HostFailure::None};
  }

  HostResult<HostFileKind> handleKind(int handle) override {
    HostFailure failure = HostFailure::None;
    const HostFileKind kind = kindOf(hostHandleOf(handle), failure);
    return {kind, failure};
  }

  HostResult<HostFileIdentity> handleIdentity(int handle) override {
    const HANDLE target = hostHandleOf(handle);
    // Only a disk file has the volume and index that identityOf compares by.
    if (::GetFileType(target) != FILE_TYPE_DISK) return {{}, HostFailure::Unsupported};
    return identityOf(target);
  }

  HostResult<HostFileKind> pathKind(const std::string& path) override {
    const PathProbe probe(path);
    // The kind beside a failure only fills the place and says nothing about the path.
    if (probe.failure() != HostFailure::None) return {HostFileKind::Stream, probe.failure()};
    HostFailure failure = HostFailure::None;
    const HostFileKind kind = kindOf(probe.handle(), failure);
    return {kind, failure};
  }

  HostResult<HostFileIdentity> pathIdentity(const std::string& path) override {
    const PathProbe probe(path);
    if (probe.failure() != HostFailure::None) return {{}, probe.failure()};
    if (::GetFileType(probe.handle()) != FILE_TYPE_DISK) return {{}, HostFailure::Unsupported};
    return identityOf(probe.handle());
  }

  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override {
    std::wstring pattern = windowsPath(path);
    // The search takes a pattern: "D:/BBS" becomes D:\BBS\*, while "D:/" already ends in the
    // separator and becomes D:\*.
    if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    HostResult<std::vector<std::string>> result;
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // An empty root has not even "." to show.
      if (error != ERROR_FILE_NOT_FOUND) result.failure = hostFailureOf(error);
      return result;
    }
    // The search has already delivered its first entry, so the loop stores before it asks for the
    // next.
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") result.value.push_back(utf8From(name.data(), name.size()));
    } while (::FindNextFileW(search, &found) != 0);
    // FindNextFileW returns 0 at the end and on an error alike; only the code tells them apart,
    // and it must be read before FindClose can change it. After an error the names found so far
    // stay in the result.
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES) result.failure = hostFailureOf(error);
    ::FindClose(search);
    return result;
  }

  HostResult<std::string> currentDirectory() override {
    // This size includes the terminator, the length below does not: C:\BBS gives 7, then 6, and
    // the resize drops the extra unit.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) return {{}, lastFailure()};
    path.resize(length);
    return {hostPathFrom(path), HostFailure::None};
  }

  char currentDrive() override {
    const auto working = currentDirectory();
    const std::string& path = working.value;
    // A network directory such as "//server/share" has no drive letter, so C stands in for it.
    if (working.failure != HostFailure::None || path.size() < 2 || path[1] != ':') return 'C';
    return static_cast<char>(path[0] >= 'a' && path[0] <= 'z' ? path[0] - 'a' + 'A' : path[0]);
  }

  bool driveExists(char driveLetter) override {
    if (driveLetter < 'A' || driveLetter > 'Z') return false;
    // Bit 0 stands for A, so D tests 1 << 3, which is 8. The range check above keeps the shift
    // between 0 and 25; a lower-case letter counts as no drive.
    return (::GetLogicalDrives() & (1UL << (driveLetter - 'A'))) != 0;
  }

  std::string driveRoot(char driveLetter) override { return driveRootOf(driveLetter); }

  HostResult<std::string> driveCurrentDirectory(char driveLetter) override {
    // "D:" alone names the current directory Windows keeps for drive D:.
    const wchar_t drive[] = {static_cast<wchar_t>(driveLetter), L':', L'\0'};
    // Asked with no buffer, it returns the size with the terminator; the second call returns the
    // length without it.
    const DWORD size = ::GetFullPathNameW(drive, 0, nullptr, nullptr);
    if (size == 0) return {{}, lastFailure()};
    std::wstring path(size, L'\0');
    const DWORD length = ::GetFullPathNameW(drive, size, path.data(), nullptr);
    if (length == 0 || length >= size) return {{}, lastFailure()};
    path.resize(length);
    std::string result = hostPathFrom(path);
    // The root comes back as "D:/", any other directory without the "/".
    if (result.size() >= 2 && result[0] >= 'a' && result[0] <= 'z') {
      // Gives the drive letter in upper case, the form driveExists accepts.
      result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return {result, HostFailure::None};
  }
};

}  // namespace

// Built at the first call; later calls return the same object.
HostFileSystem& platformFileSystem() {
  static WindowsFileSystem fileSystem;
  return fileSystem;
}

int standardInputHandle() {
  return standardInputNumber;
}

int standardOutputHandle() {
  return standardOutputNumber;
}

// windowsPath turns this into \\.\COM10 for port 10. The device prefix is needed from COM10 on,
// where the bare name would be taken for a file.
std::string hostSerialPortPath(int number) {
  return "//./COM" + std::to_string(number);
}

std::string hostPrinterPath(int number) {
  return "//./LPT" + std::to_string(number);
}

}  // namespace kolvex
