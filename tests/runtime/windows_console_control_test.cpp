// The console control handler, called on a thread of its own as Windows
// calls it, in a child process: it only records the event, the statement
// check ends the run with every line written on the disk, and the status
// is the one Windows gives a program that Ctrl+C ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "files/line_files.h"
#include "host/run_signals.h"
#include "host/windows/windows_run_signals.h"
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
constexpr int controlCExit = static_cast<int>(0xC000013AU);

// Written by the child when the handler of a closing event had still not
// returned after the run saw the event.
constexpr std::string_view heldMark = "[handler held]";

void enterFrame() {
  takeOverFailures();
  enterRunning(/*inputRedirected=*/true);
  statementCheck(somePoint);
}

void writeToStandardOutput(std::string_view bytes) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

struct ControlCase {
  const char* name;
  DWORD event;
  bool isBreak;  // Ctrl+C or Ctrl+Break; otherwise the console is going away
};

class ConsoleControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ConsoleControl, EndsAtTheNextCheckWithAllLinesOnDiskAndTheBreakStatus) {
  const ControlCase& control = GetParam();
  const std::filesystem::path directory = testing::makeShortScratchDirectory();
  const ChildOutcome outcome = runInChild([&] {
    std::filesystem::current_path(directory);
    enterFrame();
    takeOverSignals();
    openLineFile("OUT.TXT", 1, LineFileMode::Writing);
    writeLine(1, "before");
    static std::atomic<bool> returned{false};
    static std::atomic<BOOL> answer{FALSE};
    std::thread windowsThread([event = control.event] {
      answer = onConsoleControl(event);
      returned = true;
    });
    if (control.isBreak) {
      windowsThread.join();
      if (answer == FALSE) ::ExitProcess(3);
    } else {
      windowsThread.detach();
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (terminateRequest() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Windows ends the process as soon as the handler returns: it must
      // still be waiting while the run closes its files.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!returned) writeToStandardOutput(heldMark);
    }
    writeLine(1, "after the event");
    statementCheck(somePoint);
    writeLine(1, "past the check");
    closeAllFiles();
    ::ExitProcess(0);
  });
  EXPECT_EQ(outcome.output, control.isBreak ? std::string("*Break*") : std::string(heldMark));
  EXPECT_EQ(outcome.exitStatus, controlCExit)
      << "3: Ctrl+C not taken, 0: the check did not end the run";
  EXPECT_EQ(testing::readFileBytes(directory / "OUT.TXT"), "before\r\nafter the event\r\n");
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleControl,
                         ::testing::Values(ControlCase{"ControlC", CTRL_C_EVENT, true},
                                           ControlCase{"ControlBreak", CTRL_BREAK_EVENT, true},
                                           ControlCase{"Close", CTRL_CLOSE_EVENT, false},
                                           ControlCase{"LogOff", CTRL_LOGOFF_EVENT, false},
                                           ControlCase{"ShutDown", CTRL_SHUTDOWN_EVENT, false}),
                         [](const ::testing::TestParamInfo<ControlCase>& param) {
                           return param.param.name;
                         });

// Events the program has no use for go on to the next handler, Windows'
// own, and leave nothing recorded.
TEST(ConsoleControlOther, IsPassedOnAndRecordsNothing) {
  constexpr DWORD unknownEvent = 7;
  EXPECT_EQ(onConsoleControl(unknownEvent), FALSE);
  EXPECT_FALSE(takeBreakRequest());
  EXPECT_EQ(terminateRequest(), 0);
}

}  // namespace
}  // namespace kolvex
