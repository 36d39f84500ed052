// The report forms and the ways the frame ends, each seen from outside a
// child process: what reached standard output and how the child ended.

#include "runtime/run_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "files/host_file_system.h"
#include "files/line_files.h"
#include "runtime/report_state.h"
#include "runtime/run_signals.h"
#include "runtime/statement_check.h"
#include "scratch_directory.h"
#include "support/file_bytes.h"

namespace kolvex {
namespace {

using enum MessageClass;
using testing::ChildOutcome;
using testing::runInChild;

// The report gives this point as 1000:0123, the address at the end of the location text below.
constexpr StatementPoint somePoint{0x0123};
constexpr const char* somewhere = " in line No line number in module KOLVEX   at address 1000:0123";

// As start-up leaves it just before the driver's first statement; standard
// input is not the console here, so no prompt is ever shown.
void enterFrame(bool running) {
  // The frame is set up by hand: the handler first, so that a raised error is reported, then the
  // two flags the report reads, and last the check that supplies the statement point.
  setRunErrorHandler(reportRunError);
  // Decides between the full report form and the bare message, and for some classes the exit
  // status as well.
  reportState().programRunning = running;
  reportState().inputRedirected = true;
  statementCheck(somePoint);
}

// The error to raise and the state to raise it in, with the exact output and exit status expected
// of the child.
struct ReportCase {
  const char* name;
  bool running;
  RunError error;
  std::string shown;
  int exitStatus;
};

class ReportForm : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportForm, ShowsTheClassFormAndEndsWithItsStatus) {
  const ReportCase& report = GetParam();
  // reportRunError ends the process, so the error is raised in a child and judged by what that
  // child leaves behind.
  const ChildOutcome outcome = runInChild([&] {
    enterFrame(report.running);
    raiseRunError(report.error);
  });
  EXPECT_EQ(outcome.output, report.shown);
  EXPECT_EQ(outcome.exitStatus, report.exitStatus);
}

// Before the program runs, the system, fatal and run-time classes show their bare message and end
// with status 0; the same classes while running end with 255. A start-up report ends with 255 in
// either state and keeps its form. Run-time error 1 has no text of its own and shows as
// "Unprintable error".
INSTANTIATE_TEST_SUITE_P(
    Classes, ReportForm,
    ::testing::Values(
        ReportCase{"RunTimeError",
                   true,
                   {RunTimeError, 53},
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
                   "\r\nrun-time error R6004\r\n- DOS 2.10 or later required",
                   255},
        ReportCase{"StartUpReportWithLineEnd",
                   false,
                   {StartUpReport, 2},
                   "\r\nrun-time error R6002\r\n- floating point not loaded\r\n",
                   255},
        ReportCase{"StartUpReportWhileRunning",
                   true,
                   {StartUpReport, 4},
                   "\r\nrun-time error R6004\r\n- DOS 2.10 or later required",
                   255},
        ReportCase{"SystemFatalBeforeRunning", false, {SystemFatal, 4}, "Far heap corrupt", 0},
        ReportCase{"FatalErrorBeforeRunning", false, {FatalError, 7}, "Out of stack space", 0},
        ReportCase{"RunTimeErrorBeforeRunning", false, {RunTimeError, 53}, "File not found", 0}),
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
  HostResult<int> createFile(const std::string& path) override { return host().createFile(path); }
  HostResult<std::size_t> readBytes(int handle, char* into, std::size_t size) override {
    return host().readBytes(handle, into, size);
  }
  // Reports zero bytes written and the full-disk error number, whatever was passed in.
  HostResult<std::size_t> writeBytes(int, const char*, std::size_t) override { return {0, ENOSPC}; }
  HostResult<bool> cutToEmpty(int handle) override { return host().cutToEmpty(handle); }
  HostResult<bool> closeHandle(int handle) override { return host().closeHandle(handle); }
  HostResult<HostFileKind> handleKind(int handle) override { return host().handleKind(handle); }
  HostResult<HostFileKind> pathKind(const std::string& path) override {
    return host().pathKind(path);
  }
  HostResult<std::vector<std::string>> listDirectory(const std::string& path) override {
    return host().listDirectory(path);
  }
  HostResult<std::string> currentDirectory() override { return host().currentDirectory(); }

 private:
  // This must be the platform's file system and not the one in use: once a FullDisk is in use,
  // forwarding to that would lead back to itself.
  static HostFileSystem& host() { return platformFileSystem(); }
};

// The first error starts the report, and closing the files then meets the full disk and raises a
// second one. Both must appear in that order, and the child must still come to an end with 255.
TEST(ReportWhileClosing, AFailingWriteOutGivesASecondReport) {
  const std::filesystem::path directory = testing::makeShortScratchDirectory();
  const ChildOutcome outcome = runInChild([&] {
    ::chdir(directory.c_str());
    // Static, so that it outlasts this function's body while the files are being closed.
    static FullDisk fullDisk;
    // Has to come before the file is opened, or the line could reach the real disk.
    useHostFileSystem(fullDisk);
    enterFrame(true);
    openLineFile("OUT.TXT", 1, LineFileMode::Writing);
    // Short enough to stay in the buffer, so that the write fails at the close and not here.
    writeLine(1, "held in the buffer until the close");
    raiseRunError(errors::FileNotFound);
  });
  // The first report ends with a line end and the second begins with one, which leaves an empty
  // line between them.
  EXPECT_EQ(outcome.output, std::string("\r\nFile not found") + somewhere + "\r\n" +
                                "\r\nDisk full" + somewhere + "\r\n");
  EXPECT_EQ(outcome.exitStatus, 255);
  std::filesystem::remove_all(directory);
}

struct SignalCase {
  const char* name;
  int signalNumber;
  // Only the interrupt announces itself; the other signals end the run without output.
  std::string shown;
};

class RecordedSignal : public ::testing::TestWithParam<SignalCase> {};

// The handler only records the signal: the line written after it still goes
// out, the check acts, and every line written reaches the disk whole.
TEST_P(RecordedSignal, EndsAtTheNextCheckWithAllLinesOnDisk) {
  const SignalCase& signalCase = GetParam();
  const std::filesystem::path directory = testing::makeShortScratchDirectory();
  const ChildOutcome outcome = runInChild([&] {
    // The child is expected to die by the signal itself, and SIGQUIT's default action writes a
    // core file; a limit of zero prevents that.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::chdir(directory.c_str());
    enterFrame(true);
    // Called before the signal is raised, as the default action would otherwise end the child at
    // once with nothing written out.
    takeOverSignals();
    openLineFile("OUT.TXT", 1, LineFileMode::Writing);
    writeLine(1, "before");
    // raise returns only after the handler has run, so the signal is already recorded when the
    // next line is written.
    std::raise(signalCase.signalNumber);
    writeLine(1, "after the signal");
    // The run must end inside this call. If it returned, the line after it would reach the file
    // and the child would exit with 0, so both the file's text and the ending signal would differ.
    statementCheck(somePoint);
    writeLine(1, "past the check");
    closeAllFiles();
    ::_exit(0);
  });
  EXPECT_EQ(outcome.output, signalCase.shown);
  // The child ends by the signal and not by an exit status, so whoever started it can see what
  // stopped it.
  EXPECT_EQ(outcome.endingSignal, signalCase.signalNumber);
  // Both lines must be complete with their line ends, which shows that the buffer was written out
  // before the child died.
  EXPECT_EQ(testing::readFileBytes(directory / "OUT.TXT"), "before\r\nafter the signal\r\n");
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordedSignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, "*Break*"},
                                           SignalCase{"Terminate", SIGTERM, ""},
                                           SignalCase{"HangUp", SIGHUP, ""},
                                           SignalCase{"Quit", SIGQUIT, ""}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                           return param.param.name;
                         });

TEST(RecordedSignal, OneIgnoredByTheCallerStaysIgnored) {
  const ChildOutcome outcome = runInChild([] {
    // Set before the signals are taken over, as a caller such as nohup would leave it; taking over
    // must then keep its hands off this signal.
    std::signal(SIGHUP, SIG_IGN);
    enterFrame(true);
    takeOverSignals();
    std::raise(SIGHUP);
    // With nothing recorded the check simply returns, and the child goes on to its own exit.
    statementCheck(somePoint);
    ::_exit(7);
  });
  EXPECT_EQ(outcome.output, "");
  // 7 is used by no other ending in these tests, so it proves that the child got past the check.
  EXPECT_EQ(outcome.exitStatus, 7);
}

}  // namespace
}  // namespace kolvex
