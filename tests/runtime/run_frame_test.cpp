// The report forms and the ways the frame ends, each seen from outside a
// child process: what reached standard output and how the child ended.

#include "runtime/run_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/host_file_system.h"
#include "files/line_files.h"
#include "runtime/statement_check.h"
#include "scratch_directory.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

namespace kolvex {
namespace {

using enum MessageClass;
using testing::ChildOutcome;
using testing::runInChild;

// The offset comes back as the last four digits of the address in the expected reports, so this
// value and the text below must change together.
constexpr StatementPoint somePoint{0x0123};
// Location part shared by the run-time and fatal errors raised while running. NoLineFatal has no
// message ahead of it, so its case spells out its own wording.
constexpr const char* somewhere = " in line No line number in module KOLVEX   at address 1000:0123";

// As start-up leaves it just before the driver's first statement; standard
// input is not the console here, so no prompt is ever shown.
void enterFrame(bool running) {
  takeOverFailures();
  // Without this step the frame stays in its start-up state, where an error such as "File not
  // found" is shown bare, with no line ends and no location.
  if (running) enterRunning(/*inputRedirected=*/true);
  // Passing the check sets the statement that later reports name, hence 0123 in their address.
  statementCheck(somePoint);
}

struct ReportCase {
  const char* name;
  bool running;
  RunError error;
  // Compared with the child's whole output, so missing or extra line ends fail the case too.
  std::string shown;
  int exitStatus;
};

class ReportForm : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportForm, ShowsTheClassFormAndEndsWithItsStatus) {
  const ReportCase& report = GetParam();
  const ChildOutcome outcome = runInChild([&] {
    enterFrame(report.running);
    // Nothing in the child follows this call, so the status compared below has to come from the
    // way the error ends the process.
    raiseRunError(report.error);
  });
  EXPECT_EQ(outcome.output, report.shown);
  EXPECT_EQ(outcome.exitStatus, report.exitStatus);
}

// The same error appears in both states where its form depends on them: fatal error 7 carries its
// location while running and is bare before that. Start-up report 4 reads the same in both.
// Reports 4 and 2 differ in their last bytes, as only the second ends its line. Number 1 stands
// for numbers that have no message of their own.
INSTANTIATE_TEST_SUITE_P(
    Classes, ReportForm,
    ::testing::Values(
        ReportCase{"RunTimeError",
                   true,
                   {RunTimeError, errors::FileNotFound},
                   std::string("\r\nFile not found") + somewhere + "\r\n",
                   255},
        ReportCase{"NumberWithoutEntry",
                   true,
                   {RunTimeError, 1},
                   std::string("\r\nUnprintable error") + somewhere + "\r\n",
                   255},
        ReportCase{"FatalError",
                   true,
                   {FatalError, 7},
                   std::string("\r\nOut of stack space") + somewhere + "\r\n",
                   255},
        ReportCase{"NoLineFatal",
                   true,
                   {NoLineFatal, 0},
                   "\r\nNo line number in module KOLVEX   at address 1000:0123\r\n",
                   255},
        ReportCase{"SystemFatal", true, {SystemFatal, 3}, "\r\nDOS memory-arena error\r\n", 255},
        ReportCase{"StartUpReportWithoutLineEnd",
                   false,
                   {StartUpReport, 4},
                   "\r\nrun-time error R6004\r\n- DOS 3.10 or later required",
                   255},
        ReportCase{"StartUpReportWithLineEnd",
                   false,
                   {StartUpReport, 2},
                   "\r\nrun-time error R6002\r\n- floating point not loaded\r\n",
                   255},
        ReportCase{"StartUpReportWhileRunning",
                   true,
                   {StartUpReport, 4},
                   "\r\nrun-time error R6004\r\n- DOS 3.10 or later required",
                   255},
        ReportCase{"SystemFatalBeforeRunning", false, {SystemFatal, 4}, "Far heap corrupt", 255},
        ReportCase{"FatalErrorBeforeRunning", false, {FatalError, 7}, "Out of stack space", 255},
        ReportCase{"RunTimeErrorBeforeRunning",
                   false,
                   {RunTimeError, errors::FileNotFound},
                   "File not found",
                   255}),
    [](const ::testing::TestParamInfo<ReportCase>& param) { return param.param.name; });

// Every write fails as on a full disk; everything else is the real host.
class FullDisk : public HostFileSystem {
 public:
  HostResult<int> openForReading(const std::string& path) override {
    return host().openForReading(path);
  }
  HostResult<int> openForWriting(const std::string& path) override {
    return host().openForWriting(path);
  }
  // Creating and opening must succeed, so that the first failure a test meets is a write.
  HostResult<int> createFile(const std::string& path) override { return host().createFile(path); }
  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    return host().readBytes(handle, into, size);
  }
  // Takes no byte and never touches the handle, so the file exists on the real disk but stays
  // empty.
  HostResult<std::size_t> writeBytes(int, const char*, std::size_t) override {
    return {0, HostFailure::NoSpace};
  }
  HostResult<bool> truncate(int handle) override { return host().truncate(handle); }
  HostResult<bool> closeHandle(int handle) override { return host().closeHandle(handle); }
  HostResult<HostFileKind> handleKind(int handle) override { return host().handleKind(handle); }
  HostResult<HostFileKind> pathKind(const std::string& path) override {
    return host().pathKind(path);
  }
  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override {
    return host().listDirectory(path);
  }
  HostResult<std::string> currentDirectory() override { return host().currentDirectory(); }
  HostResult<HostFileIdentity> handleIdentity(int handle) override {
    return host().handleIdentity(handle);
  }
  HostResult<HostFileIdentity> pathIdentity(const std::string& path) override {
    return host().pathIdentity(path);
  }
  char currentDrive() override { return host().currentDrive(); }
  bool driveExists(char driveLetter) override { return host().driveExists(driveLetter); }
  std::string driveRoot(char driveLetter) override { return host().driveRoot(driveLetter); }
  HostResult<std::string> driveCurrentDirectory(char driveLetter) override {
    return host().driveCurrentDirectory(driveLetter);
  }

 private:
  // Fetches the platform's own file system directly. Forwarding to whichever one is installed
  // would lead back to this object once a test has installed it, and recurse without end.
  static HostFileSystem& host() { return platformFileSystem(); }
};

const std::string diskFullReport = std::string("\r\nDisk full") + somewhere + "\r\n";

struct ClosingCase {
  const char* name;
  int filesOpen;
  // A plain function pointer, so closeFiles and reportBreak fit as they are and a lambda fits only
  // if it captures nothing.
  void (*end)();
  std::string shown;
};

class ReportWhileClosing : public ::testing::TestWithParam<ClosingCase> {};

// Each failing write-out gets its own report and closing goes on with the
// files after it, whichever way the end came; the status is the failure's.
TEST_P(ReportWhileClosing, EachFailingWriteOutGetsItsReport) {
  const ClosingCase& closing = GetParam();
  const std::filesystem::path directory = testing::makeShortScratchDirectory();
  const ChildOutcome outcome = runInChild([&] {
    // Only the child changes its directory. The short relative names below then land in the
    // scratch directory, and the parent can still remove it afterwards.
    std::filesystem::current_path(directory);
    // Static, because files are still closed through this object while the process is ending, when
    // a local one might be gone.
    static FullDisk fullDisk;
    // Has to come before the files are opened, so that their writes go to the failing disk.
    useHostFileSystem(fullDisk);
    enterFrame(true);
    for (FileNumber number = 1; number <= closing.filesOpen; ++number) {
      // File 1 is OUT.TXT and file 2 is OTHER.TXT; a case with three files would open OTHER.TXT
      // twice.
      openLineFile(number == 1 ? "OUT.TXT" : "OTHER.TXT", number, LineFileMode::Writing);
      // The line must stay short enough to be held back. If it filled the buffer, the write would
      // fail here and the child would end before reaching the closing under test.
      writeLine(number, "held in the buffer until the close");
    }
    closing.end();
  });
  EXPECT_EQ(outcome.output, closing.shown);
  // This holds after a break as well: a failed write-out replaces the ending by signal that a
  // break has when the files close without error.
  EXPECT_EQ(outcome.exitStatus, 255);
  std::filesystem::remove_all(directory);
}

// Two open files give two full reports in a row, which shows that the first failure does not keep
// the second file from being closed. In the other cases the disk report follows what the ending
// itself shows, so one file is enough.
INSTANTIATE_TEST_SUITE_P(
    Ends, ReportWhileClosing,
    ::testing::Values(
        ClosingCase{"AfterAReport", 1, [] { raiseRunError(errors::FileNotFound); },
                    std::string("\r\nFile not found") + somewhere + "\r\n" + diskFullReport},
        ClosingCase{"ClosingSequence", 2, closeFiles, diskFullReport + diskFullReport},
        ClosingCase{"AfterTheBreak", 1, reportBreak, "*Break*" + diskFullReport}),
    [](const ::testing::TestParamInfo<ClosingCase>& param) { return param.param.name; });

}  // namespace
}  // namespace kolvex
