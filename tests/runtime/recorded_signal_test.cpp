// A signal during a run, seen from outside a child process: the handler
// only records it and the statement check ends the run with the files
// closed.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "files/line_files.h"
#include "host/run_signals.h"
#include "runtime/run_frame.h"
#include "runtime/statement_check.h"
#include "scratch_directory.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

namespace kolvex {
namespace {

using testing::ChildOutcome;
using testing::runInChild;

constexpr StatementPoint somePoint{0x0123};

// As start-up leaves it just before the driver's first statement; standard
// input is not the console here, so no prompt is ever shown.
void enterFrame(bool running) {
  takeOverFailures();
  if (running) enterRunning(/*inputRedirected=*/true);
  statementCheck(somePoint);
}

struct SignalCase {
  const char* name;
  int signalNumber;
  std::string shown;
};

class RecordedSignal : public ::testing::TestWithParam<SignalCase> {};

// The handler only records the signal: the line written after it still goes
// out, the check acts, and every line written reaches the disk whole.
TEST_P(RecordedSignal, EndsAtTheNextCheckWithAllLinesOnDisk) {
  const SignalCase& signalCase = GetParam();
  const std::filesystem::path directory = testing::makeShortScratchDirectory();
  const ChildOutcome outcome = runInChild([&] {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::chdir(directory.c_str());
    enterFrame(true);
    takeOverSignals();
    openLineFile("OUT.TXT", 1, LineFileMode::Writing);
    writeLine(1, "before");
    std::raise(signalCase.signalNumber);
    writeLine(1, "after the signal");
    statementCheck(somePoint);
    writeLine(1, "past the check");
    closeAllFiles();
    ::_exit(0);
  });
  EXPECT_EQ(outcome.output, signalCase.shown);
  EXPECT_EQ(outcome.endingSignal, signalCase.signalNumber);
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
    std::signal(SIGHUP, SIG_IGN);
    enterFrame(true);
    takeOverSignals();
    std::raise(SIGHUP);
    statementCheck(somePoint);
    ::_exit(7);
  });
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.exitStatus, 7);
}

}  // namespace
}  // namespace kolvex
