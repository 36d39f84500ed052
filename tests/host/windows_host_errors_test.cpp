// Every Windows error code the file system maps, as the run error a user
// sees for it at a step where Windows gives it.
#include <winerror.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "host/windows/windows_host_errors.h"

namespace kolvex {
namespace {

using enum HostStep;
using enum LineFileMode;
using enum Channel;

// One Windows error code with the step, mode and channel it came in, and the run error expected.
// The shape matches the errno table of the POSIX test, as both systems end in the same
// runErrorForHostFailure.
struct WindowsErrorCase {
  const char* name;
  // An unsigned long, the type behind the DWORD that GetLastError returns.
  unsigned long windowsError;
  HostStep step;
  LineFileMode mode;
  // Decides for ERROR_SEM_TIMEOUT: DeviceTimeout on a character device, DiskNotReady on a disk
  // file.
  Channel channel;
  std::uint8_t runError;
};

// The quota code is missing from some SDKs' headers.
constexpr unsigned long diskQuotaExceeded = 1295;

// The constants come from winerror.h alone. The full windows.h defines CreateFile as a macro,
// which would rewrite the step of that name in these rows. Several rows differ only in where the
// code turns up: the quota code is DiskFull at WriteOut but TooManyFiles at CreateFile, and
// ERROR_NOT_SUPPORTED, which has no failure of its own, gives PathFileAccessError at Read and
// FileNotFound at OpenExisting. ERROR_WRITE_FAULT gives DeviceIoError, unlike the DOS write fault
// 0x0A, which gives DeviceFault, so the two tables cannot be copied from each other.
constexpr WindowsErrorCase cases[] = {
    {"file not found", ERROR_FILE_NOT_FOUND, OpenExisting, Reading, DiskFile, errors::FileNotFound},
    {"invalid name", ERROR_INVALID_NAME, OpenExisting, Reading, DiskFile, errors::FileNotFound},
    {"name too long", ERROR_FILENAME_EXCED_RANGE, OpenExisting, Reading, DiskFile,
     errors::FileNotFound},
    {"path not found", ERROR_PATH_NOT_FOUND, OpenExisting, Reading, DiskFile, errors::PathNotFound},
    {"bad path name", ERROR_BAD_PATHNAME, OpenExisting, Reading, DiskFile, errors::PathNotFound},
    {"a file where a directory should be", ERROR_DIRECTORY, OpenExisting, Reading, DiskFile,
     errors::PathNotFound},
    {"too many open files", ERROR_TOO_MANY_OPEN_FILES, OpenExisting, Reading, DiskFile,
     errors::TooManyFiles},
    {"access denied", ERROR_ACCESS_DENIED, OpenExisting, Writing, DiskFile,
     errors::PathFileAccessError},
    {"privilege not held", ERROR_PRIVILEGE_NOT_HELD, CreateFile, Writing, DiskFile,
     errors::PathFileAccessError},
    {"sharing violation", ERROR_SHARING_VIOLATION, OpenExisting, Reading, DiskFile,
     errors::PermissionDenied},
    {"lock violation", ERROR_LOCK_VIOLATION, Read, Reading, DiskFile, errors::PermissionDenied},
    {"write-protected medium", ERROR_WRITE_PROTECT, CreateFile, Writing, DiskFile,
     errors::PermissionDenied},
    {"drive not ready", ERROR_NOT_READY, OpenExisting, Reading, DiskFile, errors::DiskNotReady},
    {"wrong disk", ERROR_WRONG_DISK, Read, Reading, DiskFile, errors::DiskMediaError},
    {"unrecognised medium", ERROR_UNRECOGNIZED_MEDIA, OpenExisting, Reading, DiskFile,
     errors::DiskMediaError},
    {"disk full", ERROR_DISK_FULL, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"disk full on a handle", ERROR_HANDLE_DISK_FULL, WriteOut, Writing, DiskFile,
     errors::DiskFull},
    {"disk full at the close", ERROR_DISK_FULL, Close, Writing, DiskFile, errors::DiskFull},
    {"quota at a write", diskQuotaExceeded, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"quota when making the file", diskQuotaExceeded, CreateFile, Writing, DiskFile,
     errors::TooManyFiles},
    {"file too large", ERROR_FILE_TOO_LARGE, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"printer out of paper", ERROR_OUT_OF_PAPER, WriteOut, Writing, CharacterDevice,
     errors::OutOfPaper},
    {"not enough memory", ERROR_NOT_ENOUGH_MEMORY, OpenExisting, Reading, DiskFile,
     errors::OutOfMemory},
    {"out of memory", ERROR_OUTOFMEMORY, Read, Reading, DiskFile, errors::OutOfMemory},
    {"CRC", ERROR_CRC, Read, Reading, DiskFile, errors::DeviceIoError},
    {"read fault", ERROR_READ_FAULT, Read, Reading, DiskFile, errors::DeviceIoError},
    {"write fault", ERROR_WRITE_FAULT, WriteOut, Writing, DiskFile, errors::DeviceIoError},
    {"general failure", ERROR_GEN_FAILURE, WriteOut, Writing, CharacterDevice,
     errors::DeviceIoError},
    {"device I/O", ERROR_IO_DEVICE, Read, Reading, CharacterDevice, errors::DeviceIoError},
    {"seek", ERROR_SEEK, Read, Reading, DiskFile, errors::DeviceIoError},
    {"sector not found", ERROR_SECTOR_NOT_FOUND, Read, Reading, DiskFile, errors::DeviceIoError},
    {"device not there", ERROR_DEV_NOT_EXIST, OpenDevice, Writing, CharacterDevice,
     errors::DeviceUnavailable},
    {"bad unit", ERROR_BAD_UNIT, OpenExisting, Reading, DiskFile, errors::DeviceUnavailable},
    {"network path gone", ERROR_BAD_NETPATH, OpenExisting, Reading, DiskFile,
     errors::DeviceUnavailable},
    {"timeout on a device", ERROR_SEM_TIMEOUT, WriteOut, Writing, CharacterDevice,
     errors::DeviceTimeout},
    {"timeout on a disk", ERROR_SEM_TIMEOUT, Read, Reading, DiskFile, errors::DiskNotReady},
    {"link that cannot be followed", ERROR_CANT_RESOLVE_FILENAME, CreateFile, Writing, DiskFile,
     errors::PathFileAccessError},
    {"invalid handle", ERROR_INVALID_HANDLE, Read, Reading, DiskFile, errors::PathFileAccessError},
    // A code the table does not know.
    {"unknown at a read", ERROR_NOT_SUPPORTED, Read, Reading, DiskFile,
     errors::PathFileAccessError},
    {"unknown at an opening", ERROR_NOT_SUPPORTED, OpenExisting, Reading, DiskFile,
     errors::FileNotFound},
};

// hostFailureOf sees only the code, and the rest of the row comes in with runErrorForHostFailure.
// When two rows with the same code disagree, as the two timeouts do, the difference must therefore
// arise in the second call. A row that fails does not stop the loop, so one run shows how far a
// change to either mapping reaches.
TEST(WindowsErrorTable, EachCodeGivesItsRunError) {
  for (const WindowsErrorCase& c : cases) {
    // Widening both sides to int keeps the 8-bit run errors from being printed as characters. The
    // Windows code is streamed in decimal, the way winerror.h writes it, so a failing sharing
    // violation shows 32.
    EXPECT_EQ(int{runErrorForHostFailure(c.step, c.mode, c.channel, hostFailureOf(c.windowsError))},
              int{c.runError})
        << c.name << " (" << c.windowsError << ")";
  }
}

}  // namespace
}  // namespace kolvex
