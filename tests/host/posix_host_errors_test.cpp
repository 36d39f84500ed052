// Every errno value the POSIX file system names, as the run error a user
// sees for it at a step where Linux gives it.
#include "host/posix/posix_host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include "errors/run_error.h"
#include "files/host_errors.h"

namespace kolvex {
namespace {

using enum HostStep;
using enum LineFileMode;
using enum Channel;

// One errno value in the setting where it arises, with the run error expected. Step, mode and
// channel are all needed, because each of them changes the result for some value in the table.
struct ErrnoCase {
  const char* name;
  int errorNumber;
  HostStep step;
  // Decides for ELOOP at OpenExisting: PathFileAccessError in Writing mode, FileNotFound in
  // Reading mode.
  LineFileMode mode;
  // Decides for ENOSPC at WriteOut: DiskFull on a disk file, OutOfPaper on a character device.
  // ETIMEDOUT splits the same way, into DiskNotReady and DeviceTimeout.
  Channel channel;
  std::uint8_t runError;
};

// ENOSPC appears three times, as it also means a full directory at CreateFile and then gives
// TooManyFiles. EAGAIN and EWOULDBLOCK are the same number on Linux, so their two rows check one
// value on two channels and could not be given different failures by the errno mapping. For the
// values at the end the step and mode alone choose: Read gives PathFileAccessError, OpenExisting
// gives FileNotFound in Reading mode and TooManyFiles in Writing mode.
constexpr ErrnoCase cases[] = {
    {"file not found", ENOENT, OpenExisting, Reading, DiskFile, errors::FileNotFound},
    {"a directory on the way missing", ENOTDIR, OpenExisting, Writing, DiskFile,
     errors::PathNotFound},
    {"no handle left", EMFILE, OpenExisting, Reading, DiskFile, errors::TooManyFiles},
    {"system table full", ENFILE, OpenExisting, Reading, DiskFile, errors::TooManyFiles},
    {"access denied", EACCES, OpenExisting, Writing, DiskFile, errors::PathFileAccessError},
    {"not permitted", EPERM, CreateFile, Writing, DiskFile, errors::PathFileAccessError},
    {"a directory opened for writing", EISDIR, OpenExisting, Writing, DiskFile,
     errors::PathFileAccessError},
    {"disk full", ENOSPC, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"directory full", ENOSPC, CreateFile, Writing, DiskFile, errors::TooManyFiles},
    {"printer out of paper", ENOSPC, WriteOut, Writing, CharacterDevice, errors::OutOfPaper},
    {"quota at a write", EDQUOT, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"quota told at the close", EDQUOT, Close, Writing, DiskFile, errors::DiskFull},
    {"quota at a device", EDQUOT, WriteOut, Writing, CharacterDevice, errors::DeviceIoError},
    {"file too large", EFBIG, WriteOut, Writing, DiskFile, errors::DiskFull},
    {"read-only file system", EROFS, CreateFile, Writing, DiskFile, errors::PermissionDenied},
    {"program file busy", ETXTBSY, OpenExisting, Writing, DiskFile, errors::PermissionDenied},
    {"device busy", EBUSY, OpenDevice, Writing, CharacterDevice, errors::PermissionDenied},
    {"locked", EAGAIN, Read, Reading, DiskFile, errors::PermissionDenied},
    {"would block", EWOULDBLOCK, Read, Reading, CharacterDevice, errors::PermissionDenied},
    {"no such device or address", ENXIO, OpenDevice, Writing, CharacterDevice,
     errors::DeviceUnavailable},
    {"no such device", ENODEV, OpenDevice, Reading, CharacterDevice, errors::DeviceUnavailable},
    {"no medium", ENOMEDIUM, OpenExisting, Reading, DiskFile, errors::DiskNotReady},
    {"wrong medium", EMEDIUMTYPE, Read, Reading, DiskFile, errors::DiskMediaError},
    {"timeout on a device", ETIMEDOUT, WriteOut, Writing, CharacterDevice, errors::DeviceTimeout},
    {"timeout on a disk", ETIMEDOUT, Read, Reading, DiskFile, errors::DiskNotReady},
    {"I/O error", EIO, Read, Reading, DiskFile, errors::DeviceIoError},
    {"I/O error telling the working directory", EIO, CurrentDirectory, Reading, DiskFile,
     errors::DeviceIoError},
    {"no memory", ENOMEM, OpenExisting, Reading, DiskFile, errors::OutOfMemory},
    {"the result is a symbolic link", ELOOP, OpenExisting, Writing, DiskFile,
     errors::PathFileAccessError},
    {"a loop of links to the list", ELOOP, OpenExisting, Reading, DiskFile, errors::FileNotFound},
    {"a call the file system cannot answer", ENOSYS, Read, Reading, DiskFile,
     errors::PathFileAccessError},
    // Values the table does not hold.
    {"bad handle", EBADF, Read, Reading, DiskFile, errors::PathFileAccessError},
    {"name too long", ENAMETOOLONG, OpenExisting, Reading, DiskFile, errors::FileNotFound},
    {"invalid argument", EINVAL, OpenExisting, Writing, DiskFile, errors::TooManyFiles},
    {"working directory gone", ENOENT, CurrentDirectory, Reading, DiskFile,
     errors::DeviceUnavailable},
};

// The errno value is passed as an argument, so no file system call has to fail and the global
// errno plays no part. Conditions that are hard to bring about, such as a missing medium, are
// checked like the rest.
TEST(PosixErrnoTable, EachValueGivesItsRunError) {
  for (const ErrnoCase& c : cases) {
    // Both sides are widened to int so that a mismatch prints as numbers; the message adds the
    // errno value, since its name is lost once the macro is expanded.
    EXPECT_EQ(
        int{runErrorForHostFailure(c.step, c.mode, c.channel, hostFailureOfErrno(c.errorNumber))},
        int{c.runError})
        << c.name << " (" << c.errorNumber << ")";
  }
}

// readdir ends a listing by leaving errno 0: no failure, or every listing
// would fail.
TEST(PosixErrnoTable, NoErrnoIsNoFailure) {
  // Checks the first mapping alone, because with no failure there is no run error to ask for.
  EXPECT_EQ(hostFailureOfErrno(0), HostFailure::None);
}

}  // namespace
}  // namespace kolvex
