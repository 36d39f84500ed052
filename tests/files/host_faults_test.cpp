/*
 * Injects one host failure at a chosen step of a line file's life and checks the run error the
 * program sees, whether the file number stays taken and, where it matters, what bytes are left on
 * disk. A table row names the step and the fault; the fixture class first does the healthy steps,
 * then arms the fault and runs the failing one. The tests after the table follow what a failure
 * leaves behind: a file already created, other files still open, output still waiting. They share
 * the fixture's host object, whose list of faults is consulted by the calls that line files make.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "files/line_files.h"
#include "line_file_fixture.h"

namespace kolvex::testing {
namespace {

// gtest finds it by argument-dependent lookup, which clang-tidy does not see.
using kolvex::testing::PrintTo;  // NOLINT(misc-unused-using-decls)

// The point at which the fault is armed. Opening for writing has two entries because a missing
// file is first created and then opened, while an existing one is opened directly, so different
// host calls can fail.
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
  // Whether file number 1 is still taken after the error. In the table, disk-full errors and
  // failures at closing release a disk file, while other read and write errors leave it open.
  bool staysOpen = false;
  // No value skips the check, whereas an empty string demands an empty file. The check reads
  // OLD.$$$, so it has a meaning just for the steps that write to that file.
  std::optional<std::string> outputAfter = std::nullopt;  // the output file's bytes afterwards
  bool stream = false;                                    // the handle is a character device
};

class HostFaults : public LineFileTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Runs the steps before the failing one, then the failing one with the
  // fault in place.
  int runUntilTheFault() {
    const FaultCase& c = GetParam();
    // Set before any opening, so the healthy steps and the failing one see the same kind of
    // handle.
    host.handlesAreStreams = c.stream;
    writeHostFile("LIST.BBS", "LINE\r\n");
    writeHostFile("OLD.$$$", "OLD CONTENT\r\n");
    // The fault is armed after the preparation, so it cannot strike the opening or the short write
    // that comes before the step under test.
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
        // The opening succeeds, and the first read has to be left to readLine, or a readBytes
        // fault armed now would come too late.
        openLineFile("LIST.BBS", 1, LineFileMode::Reading);
        return withFault([] {
          std::string line;
          readLine(1, line);
        });
      case Step::WriteOut:
        openLineFile("OLD.$$$", 1, LineFileMode::Writing);
        // 600 characters are more than the 512 bytes written out at a time, so writeLine has to
        // call the host itself and the error appears here, not at closing.
        return withFault([] { writeLine(1, std::string(600, 'W')); });
      case Step::Close:
        openLineFile("OLD.$$$", 1, LineFileMode::Writing);
        // SHORT and its line end are seven bytes, far below 512. They wait in memory, so the
        // write-out happens inside closeAllFiles, where the fault can meet it.
        writeLine(1, "SHORT");
        return withFault([] { closeAllFiles(); });
    }
    // Each of the six steps returns from the switch; this line serves a value outside the
    // enumeration.
    return -1;
  }
};

TEST_P(HostFaults, BecomeTheirRunErrors) {
  const FaultCase& c = GetParam();
  EXPECT_EQ(runUntilTheFault(), c.expectedError);
  // Number 1 is the one number the steps use, so the next free number is 2 while it is still open
  // and 1 once it has been released.
  EXPECT_EQ(nextFreeFileNumber(), c.staysOpen ? 2 : 1);
  if (c.outputAfter) {
    // The faults go first, so that closing a file that is still open cannot fail again and disturb
    // the bytes compared below.
    host.faults.clear();
    closeAllFiles();
    EXPECT_EQ(hostFileContent("OLD.$$$"), *c.outputAfter);
  }
}

// storeAtMost is the number of bytes that still reach the file before the write fails. With
// HostFailure::None it makes a short write: the host reports no error but takes fewer bytes than
// it was given.
InjectedFault failing(const char* operation, HostFailure failure, std::size_t storeAtMost = 0) {
  return {operation, failure, 0, storeAtMost, {}};
}

// The same host failure can mean different errors, depending on step and handle. NoSpace is
// TooManyFiles when creating, DiskFull when writing to a disk file and OutOfPaper on a device,
// which stays open. Unlisted failures also differ: FileNotFound when opening to read, TooManyFiles
// when opening to write, PathFileAccessError on a disk file already open. After a full disk the
// stored bytes remain and the rest is dropped: with 512 of 602 bytes stored, the file ends after
// 512. The truncate fault is armed after the opening and still strikes, so truncating is part of
// the write-out.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, HostFaults,
    ::testing::Values(
        FaultCase{"reading, access denied", Step::OpenReading,
                  failing("openForReading", HostFailure::AccessDenied),
                  errors::PathFileAccessError},
        FaultCase{"reading, not permitted", Step::OpenReading,
                  failing("openForReading", HostFailure::AccessDenied),
                  errors::PathFileAccessError},
        FaultCase{"reading, no handle left", Step::OpenReading,
                  failing("openForReading", HostFailure::TooManyOpenFiles), errors::TooManyFiles},
        FaultCase{"reading, system table full", Step::OpenReading,
                  failing("openForReading", HostFailure::TooManyOpenFiles), errors::TooManyFiles},
        FaultCase{"reading, file busy", Step::OpenReading,
                  failing("openForReading", HostFailure::InUse), errors::PermissionDenied},
        FaultCase{"reading, device error", Step::OpenReading,
                  failing("openForReading", HostFailure::IoError), errors::DeviceIoError},
        FaultCase{"reading, no memory", Step::OpenReading,
                  failing("openForReading", HostFailure::OutOfMemory), errors::OutOfMemory},
        FaultCase{"reading, no such device", Step::OpenReading,
                  failing("openForReading", HostFailure::NoSuchDevice), errors::DeviceUnavailable},
        FaultCase{"reading, no medium", Step::OpenReading,
                  failing("openForReading", HostFailure::NoMedium), errors::DiskNotReady},
        FaultCase{"reading, any other refusal", Step::OpenReading,
                  failing("openForReading", HostFailure::LinkNotFollowed), errors::FileNotFound},
        FaultCase{"reading, directory not searchable", Step::OpenReading,
                  failing("listDirectory", HostFailure::AccessDenied), errors::PathFileAccessError},
        FaultCase{"writing, read-only file", Step::OpenExistingForWriting,
                  failing("openForWriting", HostFailure::AccessDenied), errors::PathFileAccessError,
                  false, "OLD CONTENT\r\n"},
        FaultCase{"writing, no handle left", Step::OpenExistingForWriting,
                  failing("openForWriting", HostFailure::TooManyOpenFiles), errors::TooManyFiles},
        FaultCase{"writing, read-only file system", Step::OpenExistingForWriting,
                  failing("openForWriting", HostFailure::WriteProtected), errors::PermissionDenied},
        FaultCase{"writing, the file is a symbolic link", Step::OpenExistingForWriting,
                  failing("openForWriting", HostFailure::LinkNotFollowed),
                  errors::PathFileAccessError, false, "OLD CONTENT\r\n"},
        FaultCase{"writing, any other refusal", Step::OpenExistingForWriting,
                  failing("openForWriting", HostFailure::Other), errors::TooManyFiles},
        FaultCase{"create, access denied", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::AccessDenied), errors::PathFileAccessError},
        FaultCase{"create, directory full", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::NoSpace), errors::TooManyFiles},
        FaultCase{"create, quota reached", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::QuotaExceeded), errors::TooManyFiles},
        FaultCase{"create, file not found", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::NotFound), errors::FileNotFound},
        FaultCase{"create, path not found", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::PathNotFound), errors::TooManyFiles},
        FaultCase{"create, a symbolic link put there meanwhile", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::LinkNotFollowed), errors::PathFileAccessError},
        FaultCase{"create, no handle left", Step::OpenMissingForWriting,
                  failing("createFile", HostFailure::TooManyOpenFiles), errors::TooManyFiles},
        FaultCase{"second opening, access denied", Step::OpenMissingForWriting,
                  failing("openForWriting", HostFailure::AccessDenied),
                  errors::PathFileAccessError},
        FaultCase{"second opening, file not found", Step::OpenMissingForWriting,
                  failing("openForWriting", HostFailure::NotFound), errors::FileNotFound},
        FaultCase{"second opening, no handle left", Step::OpenMissingForWriting,
                  failing("openForWriting", HostFailure::TooManyOpenFiles), errors::TooManyFiles},
        FaultCase{"read, device error", Step::Read, failing("readBytes", HostFailure::IoError),
                  errors::DeviceIoError, true},
        FaultCase{"read, locked", Step::Read, failing("readBytes", HostFailure::InUse),
                  errors::PermissionDenied, true},
        FaultCase{"read, any other refusal", Step::Read, failing("readBytes", HostFailure::Other),
                  errors::PathFileAccessError, true},
        FaultCase{"device read, refused", Step::Read, failing("readBytes", HostFailure::Other),
                  errors::DeviceIoError, true, std::nullopt, true},
        FaultCase{"device read, not ready", Step::Read, failing("readBytes", HostFailure::TimedOut),
                  errors::DeviceTimeout, true, std::nullopt, true},
        FaultCase{"write-out, device error", Step::WriteOut,
                  failing("writeBytes", HostFailure::IoError), errors::DeviceIoError, true},
        FaultCase{"write-out, any other refusal", Step::WriteOut,
                  failing("writeBytes", HostFailure::Other), errors::PathFileAccessError, true},
        FaultCase{"write-out, truncate refused", Step::WriteOut,
                  failing("truncate", HostFailure::AccessDenied), errors::PathFileAccessError,
                  true},
        FaultCase{"write-out, disk full", Step::WriteOut,
                  failing("writeBytes", HostFailure::NoSpace, 100), errors::DiskFull, false,
                  std::string(100, 'W')},
        FaultCase{"write-out, short write", Step::WriteOut,
                  failing("writeBytes", HostFailure::None, 300), errors::DiskFull, false,
                  std::string(300, 'W')},
        FaultCase{"write-out, quota reached", Step::WriteOut,
                  failing("writeBytes", HostFailure::QuotaExceeded), errors::DiskFull, false, ""},
        FaultCase{"write-out, file too large", Step::WriteOut,
                  failing("writeBytes", HostFailure::FileTooLarge, 512), errors::DiskFull, false,
                  std::string(512, 'W')},
        FaultCase{"device write, short", Step::WriteOut,
                  failing("writeBytes", HostFailure::None, 10), errors::DeviceIoError, true,
                  std::nullopt, true},
        FaultCase{"printer out of paper", Step::WriteOut,
                  failing("writeBytes", HostFailure::NoSpace), errors::OutOfPaper, true,
                  std::nullopt, true},
        FaultCase{"device write, not ready", Step::WriteOut,
                  failing("writeBytes", HostFailure::TimedOut), errors::DeviceTimeout, true,
                  std::nullopt, true},
        FaultCase{"close refused", Step::Close, failing("closeHandle", HostFailure::IoError),
                  errors::DeviceIoError, false, "SHORT\r\n"},
        FaultCase{"disk full told at close", Step::Close,
                  failing("closeHandle", HostFailure::NoSpace), errors::DiskFull, false,
                  "SHORT\r\n"},
        FaultCase{"disk full at the last write-out", Step::Close,
                  failing("writeBytes", HostFailure::NoSpace, 3), errors::DiskFull, false, "SHO"},
        FaultCase{"refused last write-out", Step::Close, failing("writeBytes", HostFailure::Other),
                  errors::PathFileAccessError, false, ""}),
    DescriptionName{});

using FaultAftermath = LineFileTest;

// Creating succeeds and the second opening is refused. The error does not undo the creation, so
// the empty file stays behind.
TEST_F(FaultAftermath, ACreatedFileStaysOnDiskEmptyAfterALaterRefusal) {
  host.faults.push_back({"openForWriting", HostFailure::AccessDenied, 0, 0, {}});
  EXPECT_EQ(raisedErrorNumber([] { openLineFile("NEW.$$$", 1, LineFileMode::Writing); }),
            errors::PathFileAccessError);
  EXPECT_EQ(hostFileContent("NEW.$$$"), "");
}

TEST_F(FaultAftermath, AFailedCloseGoesOnWithTheOtherFilesWhenCalledAgain) {
  openLineFile("ONE.$$$", 1, LineFileMode::Writing);
  openLineFile("TWO.$$$", 2, LineFileMode::Writing);
  writeLine(1, "FIRST");
  writeLine(2, "SECOND");
  // The 1 limits the fault to a single call, which stores two bytes and then fails. The first
  // file's write-out uses it up, so the second file can be written normally.
  host.faults.push_back({"writeBytes", HostFailure::NoSpace, 1, 2, {}});
  // The error leaves closeAllFiles at the first file, before the second one has been handled, so
  // SECOND is still waiting in memory at this point.
  EXPECT_EQ(raisedErrorNumber([] { closeAllFiles(); }), errors::DiskFull);
  // The failing file has left the table; the next close-all takes the rest.
  EXPECT_EQ(nextFreeFileNumber(), 1);
  // A caller that wants everything closed must call again after an error, as the fixture's
  // TearDown does in a loop.
  closeAllFiles();
  EXPECT_EQ(hostFileContent("ONE.$$$"), "FI");
  EXPECT_EQ(hostFileContent("TWO.$$$"), "SECOND\r\n");
}

TEST_F(FaultAftermath, AFailedWriteOutIsNotTriedAgainAtClose) {
  openLineFile("OUT.$$$", 1, LineFileMode::Writing);
  // The fault strikes once on purpose: if closing tried the write again it would succeed, and the
  // W's would show up in the file.
  host.faults.push_back({"writeBytes", HostFailure::IoError, 1, 0, {}});
  EXPECT_EQ(raisedErrorNumber([] { writeLine(1, std::string(600, 'W')); }), errors::DeviceIoError);
  // A device error leaves the file open, so there is still a file here whose waiting output could
  // be written.
  closeAllFiles();
  // One entry means one attempt, made with a full buffer of 512 bytes; closing added none.
  EXPECT_EQ(host.sizesOf("writeBytes"), std::vector<std::size_t>{512});
  EXPECT_EQ(hostFileContent("OUT.$$$"), "");
}

}  // namespace
}  // namespace kolvex::testing
