#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "host/host_error_numbers.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

enum class Step {
  OpenReading,
  OpenExistingForWriting,
  OpenMissingForWriting,
  Read,
  WriteOut,
  Close
};

struct FaultCase {
  const char* description;
  Step step;
  InjectedFault fault;
  int expectedError;
  bool staysOpen = false;
  std::optional<std::string> outputAfter = std::nullopt;  // the output file's bytes afterwards
  bool stream = false;                                    // the handle is a character device
};

class HostFaults : public LineFileTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Runs the steps before the failing one, then the failing one with the
  // fault in place.
  int runUntilTheFault() {
    const FaultCase& c = GetParam();
    host.handlesAreStreams = c.stream;
    writeHostFile("LIST.BBS", "LINE\r\n");
    writeHostFile("OLD.$$$", "OLD CONTENT\r\n");
    const auto withFault = [&](auto step) {
      host.faults.push_back(c.fault);
      return raisedErrorNumber(step);
    };
    switch (c.step) {
      case Step::OpenReading:
        return withFault([] { openLineFile("LIST.BBS", 1, LineFileMode::Reading); });
      case Step::OpenExistingForWriting:
        return withFault([] { openLineFile("OLD.$$$", 1, LineFileMode::Writing); });
      case Step::OpenMissingForWriting:
        return withFault([] { openLineFile("NEW.$$$", 1, LineFileMode::Writing); });
      case Step::Read:
        openLineFile("LIST.BBS", 1, LineFileMode::Reading);
        return withFault([] {
          std::string line;
          readLine(1, line);
        });
      case Step::WriteOut:
        openLineFile("OLD.$$$", 1, LineFileMode::Writing);
        return withFault([] { writeLine(1, std::string(600, 'W')); });
      case Step::Close:
        openLineFile("OLD.$$$", 1, LineFileMode::Writing);
        writeLine(1, "SHORT");
        return withFault([] { closeAllFiles(); });
    }
    return -1;
  }
};

TEST_P(HostFaults, BecomeTheirRunErrors) {
  const FaultCase& c = GetParam();
  EXPECT_EQ(runUntilTheFault(), c.expectedError);
  EXPECT_EQ(nextFreeFileNumber(), c.staysOpen ? 2 : 1);
  if (c.outputAfter) {
    host.faults.clear();
    closeAllFiles();
    EXPECT_EQ(hostFileContent("OLD.$$$"), *c.outputAfter);
  }
}

InjectedFault failing(const char* operation, int error, std::size_t storeAtMost = 0) {
  return {operation, error, 0, storeAtMost, {}};
}

INSTANTIATE_TEST_SUITE_P(
    LineFiles, HostFaults,
    ::testing::Values(
        FaultCase{"reading, access denied", Step::OpenReading, failing("openForReading", EACCES),
                  errors::PathFileAccessError},
        FaultCase{"reading, not permitted", Step::OpenReading, failing("openForReading", EPERM),
                  errors::PathFileAccessError},
        FaultCase{"reading, no handle left", Step::OpenReading, failing("openForReading", EMFILE),
                  errors::TooManyFiles},
        FaultCase{"reading, system table full", Step::OpenReading,
                  failing("openForReading", ENFILE), errors::TooManyFiles},
        FaultCase{"reading, file busy", Step::OpenReading, failing("openForReading", ETXTBSY),
                  errors::PermissionDenied},
        FaultCase{"reading, device error", Step::OpenReading, failing("openForReading", EIO),
                  errors::DeviceIoError},
        FaultCase{"reading, no memory", Step::OpenReading, failing("openForReading", ENOMEM),
                  errors::OutOfMemory},
        FaultCase{"reading, no such device", Step::OpenReading, failing("openForReading", ENXIO),
                  errors::DeviceUnavailable},
        FaultCase{"reading, no medium", Step::OpenReading,
                  failing("openForReading", host_errno::noMedium), errors::DiskNotReady},
        FaultCase{"reading, any other refusal", Step::OpenReading, failing("openForReading", ELOOP),
                  errors::FileNotFound},
        FaultCase{"reading, directory not searchable", Step::OpenReading,
                  failing("listDirectory", EACCES), errors::PathFileAccessError},
        FaultCase{"writing, read-only file", Step::OpenExistingForWriting,
                  failing("openForWriting", EACCES), errors::PathFileAccessError, false,
                  "OLD CONTENT\r\n"},
        FaultCase{"writing, no handle left", Step::OpenExistingForWriting,
                  failing("openForWriting", EMFILE), errors::TooManyFiles},
        FaultCase{"writing, read-only file system", Step::OpenExistingForWriting,
                  failing("openForWriting", EROFS), errors::PermissionDenied},
        FaultCase{"writing, the file is a symbolic link", Step::OpenExistingForWriting,
                  failing("openForWriting", ELOOP), errors::PathFileAccessError, false,
                  "OLD CONTENT\r\n"},
        FaultCase{"writing, any other refusal", Step::OpenExistingForWriting,
                  failing("openForWriting", EINVAL), errors::TooManyFiles},
        FaultCase{"create, access denied", Step::OpenMissingForWriting,
                  failing("createFile", EACCES), errors::PathFileAccessError},
        FaultCase{"create, directory full", Step::OpenMissingForWriting,
                  failing("createFile", ENOSPC), errors::TooManyFiles},
        FaultCase{"create, quota reached", Step::OpenMissingForWriting,
                  failing("createFile", host_errno::quotaExceeded), errors::TooManyFiles},
        FaultCase{"create, file not found", Step::OpenMissingForWriting,
                  failing("createFile", ENOENT), errors::FileNotFound},
        FaultCase{"create, path not found", Step::OpenMissingForWriting,
                  failing("createFile", ENOTDIR), errors::TooManyFiles},
        FaultCase{"create, a symbolic link put there meanwhile", Step::OpenMissingForWriting,
                  failing("createFile", ELOOP), errors::PathFileAccessError},
        FaultCase{"create, no handle left", Step::OpenMissingForWriting,
                  failing("createFile", EMFILE), errors::TooManyFiles},
        FaultCase{"second opening, access denied", Step::OpenMissingForWriting,
                  failing("openForWriting", EACCES), errors::PathFileAccessError},
        FaultCase{"second opening, file not found", Step::OpenMissingForWriting,
                  failing("openForWriting", ENOENT), errors::FileNotFound},
        FaultCase{"second opening, no handle left", Step::OpenMissingForWriting,
                  failing("openForWriting", EMFILE), errors::TooManyFiles},
        FaultCase{"read, device error", Step::Read, failing("readBytes", EIO),
                  errors::DeviceIoError, true},
        FaultCase{"read, locked", Step::Read, failing("readBytes", EAGAIN),
                  errors::PermissionDenied, true},
        FaultCase{"read, any other refusal", Step::Read, failing("readBytes", EBADF),
                  errors::PathFileAccessError, true},
        FaultCase{"device read, refused", Step::Read, failing("readBytes", EBADF),
                  errors::DeviceIoError, true, std::nullopt, true},
        FaultCase{"device read, not ready", Step::Read, failing("readBytes", ETIMEDOUT),
                  errors::DeviceTimeout, true, std::nullopt, true},
        FaultCase{"write-out, device error", Step::WriteOut, failing("writeBytes", EIO),
                  errors::DeviceIoError, true},
        FaultCase{"write-out, any other refusal", Step::WriteOut, failing("writeBytes", EBADF),
                  errors::PathFileAccessError, true},
        FaultCase{"write-out, truncate refused", Step::WriteOut, failing("truncate", EPERM),
                  errors::PathFileAccessError, true},
        FaultCase{"write-out, disk full", Step::WriteOut, failing("writeBytes", ENOSPC, 100),
                  errors::DiskFull, false, std::string(100, 'W')},
        FaultCase{"write-out, short write", Step::WriteOut, failing("writeBytes", 0, 300),
                  errors::DiskFull, false, std::string(300, 'W')},
        FaultCase{"write-out, quota reached", Step::WriteOut,
                  failing("writeBytes", host_errno::quotaExceeded), errors::DiskFull, false, ""},
        FaultCase{"write-out, file too large", Step::WriteOut, failing("writeBytes", EFBIG, 512),
                  errors::DiskFull, false, std::string(512, 'W')},
        FaultCase{"device write, short", Step::WriteOut, failing("writeBytes", 0, 10),
                  errors::DeviceIoError, true, std::nullopt, true},
        FaultCase{"printer out of paper", Step::WriteOut, failing("writeBytes", ENOSPC),
                  errors::OutOfPaper, true, std::nullopt, true},
        FaultCase{"device write, not ready", Step::WriteOut, failing("writeBytes", ETIMEDOUT),
                  errors::DeviceTimeout, true, std::nullopt, true},
        FaultCase{"close refused", Step::Close, failing("closeHandle", EIO), errors::DeviceIoError,
                  false, "SHORT\r\n"},
        FaultCase{"disk full told at close", Step::Close, failing("closeHandle", ENOSPC),
                  errors::DiskFull, false, "SHORT\r\n"},
        FaultCase{"disk full at the last write-out", Step::Close, failing("writeBytes", ENOSPC, 3),
                  errors::DiskFull, false, "SHO"},
        FaultCase{"refused last write-out", Step::Close, failing("writeBytes", EBADF),
                  errors::PathFileAccessError, false, ""}),
    DescriptionName{});

using FaultAftermath = LineFileTest;

TEST_F(FaultAftermath, ACreatedFileStaysOnDiskEmptyAfterALaterRefusal) {
  host.faults.push_back({"openForWriting", EACCES, 0, 0, {}});
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("NEW.$$$", 1, LineFileMode::Writing); }),
            errors::PathFileAccessError);
  EXPECT_EQ(hostFileContent("NEW.$$$"), "");
}

TEST_F(FaultAftermath, AFailedCloseGoesOnWithTheOtherFilesWhenCalledAgain) {
  openLineFile("ONE.$$$", 1, LineFileMode::Writing);
  openLineFile("TWO.$$$", 2, LineFileMode::Writing);
  writeLine(1, "FIRST");
  writeLine(2, "SECOND");
  host.faults.push_back({"writeBytes", ENOSPC, 1, 2, {}});
  EXPECT_EQ(raisedErrorNumber([] { closeAllFiles(); }), errors::DiskFull);
  // The failing file has left the table; the next close-all takes the rest.
  EXPECT_EQ(nextFreeFileNumber(), 1);
  closeAllFiles();
  EXPECT_EQ(hostFileContent("ONE.$$$"), "FI");
  EXPECT_EQ(hostFileContent("TWO.$$$"), "SECOND\r\n");
}

TEST_F(FaultAftermath, AFailedWriteOutIsNotTriedAgainAtClose) {
  openLineFile("OUT.$$$", 1, LineFileMode::Writing);
  host.faults.push_back({"writeBytes", EIO, 1, 0, {}});
  EXPECT_EQ(raisedErrorNumber([] { writeLine(1, std::string(600, 'W')); }), errors::DeviceIoError);
  closeAllFiles();
  EXPECT_EQ(host.sizesOf("writeBytes"), std::vector<std::size_t>{512});
  EXPECT_EQ(hostFileContent("OUT.$$$"), "");
}

}  // namespace
}  // namespace kolvex::testing
