// The real binary in a terminal emulator on a pseudo-terminal, driven the
// way a sysop drives it: reports and the key prompt where they appear on the
// screen, the break, stop and suspend keys, signals from outside, NO87.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "host/run_signals.h"
#include "scratch_directory.h"
#include "support/file_bytes.h"
#include "support/process_probes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr const char* keyPrompt = "Hit any key to return to system";
// Enough lines that a key pressed once the echo shows lands mid-run.
constexpr int bigListLines = 100000;

constexpr const char* echoedText = "continued description line";

// Lines that begin with a blank are copied unchanged, so the output of a
// run cut short must be a whole-line prefix of the input.
std::string bigList() {
  std::string list;
  char line[64];
  for (int i = 1; i <= bigListLines; ++i) {
    std::snprintf(line, sizeof line, "    continued description line %06d\r\n", i);
    list += line;
  }
  return list;
}

std::string rightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Large texts are compared without a line-by-line diff on failure.
void expectSameBytes(const std::string& actual, const std::string& expected) {
  EXPECT_TRUE(actual == expected) << actual.size() << " bytes where " << expected.size()
                                  << " were expected";
}

// The output ends with a whole line, holds at least one, and every line is
// the input's line of the same place.
void expectWholeLinePrefix(const std::string& output, const std::string& input) {
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
  EXPECT_LT(output.size(), input.size());
  EXPECT_EQ(input.compare(0, output.size(), output), 0);
}

void killProcessesIn(const fs::path& directory) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::read_symlink(entry.path() / "cwd", error) == directory) {
      ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
  }
}

// The first row whose text starts with text, or 0.
int rowStartingWith(const PtyTerminal& terminal, const std::string& text) {
  for (int row = 1; row <= screenRows; ++row) {
    if (terminal.cellText(row).rfind(text, 0) == 0) return row;
  }
  return 0;
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeShortScratchDirectory(); }
  // A run a failed test left behind must not go on writing.
  void TearDown() override {
    killProcessesIn(directory_);
    fs::remove_all(directory_);
  }

  // Runs script under sh in the scratch directory; "$KOLVEX" is the binary.
  // No file written may grow past 100 MB.
  void startScript(const std::string& script, std::vector<std::string> environment = {}) {
    const char* binary = std::getenv("KOLVEX_BINARY");
    ASSERT_NE(binary, nullptr);
    environment.push_back(std::string("KOLVEX=") + binary);
    environment.emplace_back("TERM=xterm-256color");
    environment.emplace_back("NO87");
    terminal_.start(PtyProgram{
        {"/bin/sh", "-c", "ulimit -f 204800; " + script}, environment, directory_.string()});
  }

  void startKolvex(const std::string& arguments, std::vector<std::string> environment = {}) {
    startScript("exec \"$KOLVEX\" " + arguments, std::move(environment));
  }

  // Stops draining as soon as echoed lines show: from then on the program
  // soon waits for the terminal to take its output, so a key sent next
  // lands in the middle of the list.
  bool waitForFirstEcho() {
    return terminal_.pumpUntil(
        [&] { return terminal_.screenText().find(echoedText) != std::string::npos; }, 20s);
  }

  bool waitForRowStartingWith(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return terminal_.pumpUntil([&] { return rowStartingWith(terminal_, text) != 0; }, timeout);
  }

  // pid 0: the program the terminal started.
  bool waitForKeyWait(pid_t pid = 0) {
    if (pid == 0) pid = terminal_.childPid();
    return terminal_.pumpUntil([&] { return waitingForKey(pid); }, 10s);
  }

  // The closing pause has begun (pid 0: the program the terminal started).
  bool waitForThePause(pid_t pid = 0) {
    if (pid == 0) pid = terminal_.childPid();
    return terminal_.pumpUntil([&] { return waitingInPause(pid); }, 10s);
  }

  // The stop key holds the program in its next screen output, and the
  // terminal has shown all that came before it.
  bool waitForHeldOutput(pid_t pid) {
    return terminal_.pumpUntil([&] { return sleepsInWrite(pid) && !terminal_.outputWaiting(); },
                               20s);
  }

  // The shell's child once it is the program (the shell may run others
  // first); 0 if it never shows.
  pid_t kolvexUnderShell() {
    pid_t child = 0;
    const bool found = terminal_.pumpUntil(
        [&] {
          child = childNamed(terminal_.childPid(), "kolvex");
          return child > 0;
        },
        10s);
    return found ? child : 0;
  }

  ExitResult finish(std::chrono::milliseconds timeout = 20s) {
    const std::optional<ExitResult> ended = terminal_.waitForExit(timeout);
    EXPECT_TRUE(ended.has_value()) << terminal_.screenText();
    return ended.value_or(ExitResult{true, 0});
  }

  fs::path directory_;
  PtyTerminal terminal_{screenRows, screenColumns};
};

TEST_F(TerminalRun, MissingInputIsReportedBelowTheCursorInTheWindow) {
  startKolvex("MISSING.BBS 32");
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal_.screenText();
  // The status lines stay; the window starts on row 6 with the cursor there.
  std::string statusRows;
  for (int row = 1; row <= 5; ++row) statusRows += terminal_.cellText(row);
  EXPECT_NE(statusRows.find("The File I'm working on: MISSING.BBS"), std::string::npos)
      << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(7)),
            "File not found in line No line number in module KOLVEX   at address 1000:00EC")
      << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(8)), "");
  EXPECT_EQ(rightTrimmed(terminal_.cellText(9)), keyPrompt);
  ASSERT_TRUE(waitForKeyWait());
  terminal_.sendKeys("q");
  const ExitResult ended = finish();
  EXPECT_FALSE(ended.signaled);
  EXPECT_EQ(ended.code, 255);
  EXPECT_FALSE(fs::exists(directory_ / "MISSING.$$$"));
}

TEST_F(TerminalRun, ReportOfEightyFourCharactersTakesRowsTwoAndThree) {
  startKolvex("NODOT 32");
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal_.screenText();
  const std::string head =
      "Illegal function call in line No line number in module KOLVEX   at address 1000:";
  ASSERT_EQ(head.size(), 80U);
  EXPECT_EQ(terminal_.cellText(2), head) << terminal_.screenText();
  EXPECT_TRUE(std::regex_match(rightTrimmed(terminal_.cellText(3)), std::regex("[0-9A-F]{4}")))
      << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(4)), "");
  EXPECT_EQ(rightTrimmed(terminal_.cellText(5)), keyPrompt);
  ASSERT_TRUE(waitForKeyWait());
  terminal_.sendKeys(" ");
  EXPECT_EQ(finish().code, 255);
}

struct RedirectedCase {
  const char* name;
  const char* redirection;
  bool reportInFile;
};

class RedirectedRun : public TerminalRun, public ::testing::WithParamInterface<RedirectedCase> {};

// With either standard stream away from the console no prompt is shown and
// the program ends at once, no key pressed.
TEST_P(RedirectedRun, ReportsWithoutPromptAndEndsAtOnce) {
  const RedirectedCase& redirected = GetParam();
  startKolvex(std::string("MISSING.BBS 32 ") + redirected.redirection);
  const ExitResult ended = finish();
  EXPECT_FALSE(ended.signaled);
  EXPECT_EQ(ended.code, 255);
  const std::string report =
      "File not found in line No line number in module KOLVEX   at address 1000:00EC";
  if (redirected.reportInFile) {
    const std::string captured = readFileBytes(directory_ / "SHOWN.TXT");
    EXPECT_NE(captured.find("\r\n" + report + "\r\n"), std::string::npos) << captured;
    EXPECT_EQ(captured.find(keyPrompt), std::string::npos) << captured;
    EXPECT_EQ(captured.substr(captured.size() - 2), "\r\n");
  } else {
    EXPECT_NE(rowStartingWith(terminal_, report), 0) << terminal_.screenText();
  }
  EXPECT_EQ(rowStartingWith(terminal_, keyPrompt), 0) << terminal_.screenText();
}

INSTANTIATE_TEST_SUITE_P(Streams, RedirectedRun,
                         ::testing::Values(RedirectedCase{"StandardOutput", ">SHOWN.TXT", true},
                                           RedirectedCase{"StandardInput", "</dev/null", false}),
                         [](const ::testing::TestParamInfo<RedirectedCase>& param) {
                           return param.param.name;
                         });

// Neither the key that answers the prompt nor what comes right behind it
// (the rest of its sequence, repeats) reaches the shell that runs next.
TEST_F(TerminalRun, PromptKeyIsNotLeftForTheShell) {
  startScript(
      "\"$KOLVEX\" MISSING.BBS 32; echo \"kolvex ended $?\"; read -r line;"
      " echo \"shell got [$line]\"");
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal_.screenText();
  ASSERT_TRUE(waitForKeyWait(kolvexUnderShell()));
  // An arrow key, then a key held down long enough to repeat.
  terminal_.sendKeys("\x1b[A" + std::string(100, 'p'));
  ASSERT_TRUE(waitForRowStartingWith("kolvex ended 255")) << terminal_.screenText();
  terminal_.sendKeys("z\r");
  ASSERT_TRUE(waitForRowStartingWith("shell got [")) << terminal_.screenText();
  EXPECT_NE(rowStartingWith(terminal_, "shell got [z]"), 0) << terminal_.screenText();
  EXPECT_EQ(finish().code, 0);
}

TEST_F(TerminalRun, BreakBetweenTwoLinesKeepsWholeLinesAndEndsByInterrupt) {
  const std::string list = bigList();
  writeFileBytes(directory_ / "BIG.BBS", list);
  startKolvex("BIG.BBS 32");
  ASSERT_TRUE(waitForFirstEcho()) << terminal_.screenText();
  terminal_.sendKeys("\x03");
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal_.screenText();
  const int breakRow = rowStartingWith(terminal_, "*Break*");
  ASSERT_NE(breakRow, 0) << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(breakRow)), "*Break*");
  EXPECT_EQ(rightTrimmed(terminal_.cellText(breakRow + 1)), keyPrompt);
  // The program holds on until the key; the output is complete already.
  expectWholeLinePrefix(readFileBytes(directory_ / "BIG.$$$"), list);
  ASSERT_TRUE(waitForKeyWait());
  // At the prompt the interrupt key is just a key.
  terminal_.sendKeys("\x03");
  const ExitResult ended = finish();
  EXPECT_TRUE(ended.signaled);
  EXPECT_EQ(ended.code, SIGINT);
  expectWholeLinePrefix(readFileBytes(directory_ / "BIG.$$$"), list);
}

// The pause ends at once: the window is not reset and the cursor does not
// go to row 24 first, so the report's line end on the bottom row scrolls
// the whole screen and the title leaves row 1.
TEST_F(TerminalRun, BreakDuringThePauseEndsItWhereTheCursorStands) {
  const std::string list = "    one line\r\n    and another\r\n";
  writeFileBytes(directory_ / "SMALL.BBS", list);
  startKolvex("SMALL.BBS 32");
  ASSERT_TRUE(waitForRowStartingWith("Hope you found this program")) << terminal_.screenText();
  ASSERT_TRUE(waitForThePause()) << terminal_.screenText();
  const std::string title = terminal_.cellText(1);
  ASSERT_NE(rightTrimmed(title), "");
  terminal_.sendKeys("\x03");
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt, 4s)) << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(24)), "*Break*") << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(terminal_.cellText(25)), keyPrompt);
  EXPECT_NE(terminal_.cellText(1), title) << terminal_.screenText();
  ASSERT_TRUE(waitForKeyWait());
  terminal_.sendKeys("k");
  const ExitResult ended = finish();
  EXPECT_TRUE(ended.signaled);
  EXPECT_EQ(ended.code, SIGINT);
  EXPECT_EQ(readFileBytes(directory_ / "SMALL.$$$"), list);
}

// The stop key holds the run at its next screen output; any key lets it go
// on, and that key, like every key typed during the run, is left for the
// shell.
TEST_F(TerminalRun, StopKeyHoldsTheRunUntilAnyKey) {
  const std::string list = bigList();
  writeFileBytes(directory_ / "BIG.BBS", list);
  startScript(
      "\"$KOLVEX\" BIG.BBS 32; echo \"kolvex ended $?\"; read -r line;"
      " echo \"shell got [$line]\"");
  ASSERT_TRUE(waitForFirstEcho()) << terminal_.screenText();
  const pid_t kolvex = kolvexUnderShell();
  ASSERT_GT(kolvex, 0);
  terminal_.sendKeys("\x13");
  ASSERT_TRUE(waitForHeldOutput(kolvex)) << terminal_.screenText();
  const std::size_t heldAt = terminal_.bytesReceived();
  const std::string screenHeld = terminal_.screenText();
  // A run that went on would finish its list in the meantime.
  EXPECT_FALSE(terminal_.pumpUntil([&] { return terminal_.bytesReceived() != heldAt; }, 1s));
  EXPECT_TRUE(sleepsInWrite(kolvex));
  EXPECT_EQ(terminal_.bytesReceived(), heldAt);
  EXPECT_EQ(terminal_.screenText(), screenHeld);
  terminal_.sendKeys("x");
  ASSERT_TRUE(waitForRowStartingWith("Hope you found this program", 120s))
      << terminal_.screenText();
  // Cut the pause short with a second key, then give the shell its line.
  ASSERT_TRUE(waitForThePause(kolvex)) << terminal_.screenText();
  terminal_.sendKeys("y");
  ASSERT_TRUE(waitForRowStartingWith("kolvex ended 0")) << terminal_.screenText();
  terminal_.sendKeys("\r");
  ASSERT_TRUE(waitForRowStartingWith("shell got [")) << terminal_.screenText();
  EXPECT_NE(rowStartingWith(terminal_, "shell got [xy]"), 0) << terminal_.screenText();
  EXPECT_EQ(finish().code, 0);
  expectSameBytes(readFileBytes(directory_ / "BIG.$$$"), list);
}

struct TerminatingCase {
  const char* name;
  int signalNumber;
  bool outputHeld;  // the stop key was pressed first
};

class TerminatedRun : public TerminalRun, public ::testing::WithParamInterface<TerminatingCase> {};

TEST_P(TerminatedRun, GivesTheTerminalBackWithWholeLinesOnDisk) {
  const TerminatingCase& terminating = GetParam();
  const std::string list = bigList();
  writeFileBytes(directory_ / "BIG.BBS", list);
  startScript(
      "ulimit -c 0; stty -g >BEFORE.TXT; \"$KOLVEX\" BIG.BBS 32;"
      " echo \"status $?\" >STATUS.TXT; stty -g >AFTER.TXT");
  ASSERT_TRUE(waitForFirstEcho()) << terminal_.screenText();
  const pid_t kolvex = kolvexUnderShell();
  ASSERT_GT(kolvex, 0);
  if (terminating.outputHeld) {
    terminal_.sendKeys("\x13");
    ASSERT_TRUE(waitForHeldOutput(kolvex)) << terminal_.screenText();
  }
  ASSERT_EQ(::kill(kolvex, terminating.signalNumber), 0);
  EXPECT_EQ(finish().code, 0);
  EXPECT_EQ(readFileBytes(directory_ / "STATUS.TXT"),
            "status " + std::to_string(128 + terminating.signalNumber) + "\n");
  EXPECT_EQ(readFileBytes(directory_ / "AFTER.TXT"), readFileBytes(directory_ / "BEFORE.TXT"));
  expectWholeLinePrefix(readFileBytes(directory_ / "BIG.$$$"), list);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatedRun,
                         ::testing::Values(TerminatingCase{"Terminate", SIGTERM, false},
                                           TerminatingCase{"HangUp", SIGHUP, false},
                                           TerminatingCase{"Quit", SIGQUIT, false},
                                           TerminatingCase{"TerminateWhileHeld", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<TerminatingCase>& param) {
                           return param.param.name;
                         });

// A terminate request also ends the wait for a key after a report.
TEST_F(TerminalRun, TerminateRequestEndsThePromptWait) {
  startScript(
      "stty -g >BEFORE.TXT; \"$KOLVEX\" MISSING.BBS 32; echo \"status $?\" >STATUS.TXT;"
      " stty -g >AFTER.TXT");
  const pid_t kolvex = kolvexUnderShell();
  ASSERT_GT(kolvex, 0);
  ASSERT_TRUE(waitForKeyWait(kolvex)) << terminal_.screenText();
  ASSERT_EQ(::kill(kolvex, SIGTERM), 0);
  EXPECT_EQ(finish().code, 0);
  EXPECT_EQ(readFileBytes(directory_ / "STATUS.TXT"), "status 143\n");
  EXPECT_EQ(readFileBytes(directory_ / "AFTER.TXT"), readFileBytes(directory_ / "BEFORE.TXT"));
}

// Even when the program dies of its own fault (here: an abort) the
// terminal's settings are put back.
TEST_F(TerminalRun, FatalSignalStillGivesTheSettingsBack) {
  terminal_.startFunction([] {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    char key = 0;
    if (::read(STDIN_FILENO, &key, 1) != 1) return 1;
    screen::takeConsole();
    takeOverSignals();
    constexpr std::string_view taken = "modes taken\r\n";
    if (::write(STDOUT_FILENO, taken.data(), taken.size()) < 0) return 2;
    if (::read(STDIN_FILENO, &key, 1) != 1) return 3;
    std::abort();
  });
  const std::string device = terminal_.deviceName();
  const std::string before = terminalSettings(device);
  ASSERT_FALSE(before.empty());
  terminal_.sendKeys("\n");
  ASSERT_TRUE(waitForRowStartingWith("modes taken")) << terminal_.screenText();
  EXPECT_NE(terminalSettings(device), before);
  terminal_.sendKeys("k");
  const ExitResult ended = finish();
  EXPECT_TRUE(ended.signaled);
  EXPECT_EQ(ended.code, SIGABRT);
  EXPECT_EQ(terminalSettings(device), before);
}

// Ctrl+Z hands the terminal back while the job is stopped, as a shell with
// job control sees it, and takes it again, screen and all, on fg.
TEST_F(TerminalRun, JobStopHandsTheTerminalBackUntilContinued) {
  const std::string list = bigList();
  writeFileBytes(directory_ / "BIG.BBS", list);
  startScript(
      "set -m; stty -g >BEFORE.TXT; \"$KOLVEX\" BIG.BBS 32; stty -g >STOPPED.TXT; fg;"
      " stty -g >AFTER.TXT");
  ASSERT_TRUE(waitForFirstEcho()) << terminal_.screenText();
  terminal_.sendKeys("\x1a");
  ASSERT_TRUE(waitForRowStartingWith("Hope you found this program", 120s))
      << terminal_.screenText();
  const std::string before = readFileBytes(directory_ / "BEFORE.TXT");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(readFileBytes(directory_ / "STOPPED.TXT"), before);
  // Taken again: the run's settings are back and the screen is drawn anew.
  const std::string device = terminalDeviceOf(terminal_.childPid());
  ASSERT_FALSE(device.empty());
  EXPECT_NE(terminalSettings(device), before);
  EXPECT_NE(terminal_.cellText(1).find("KOLVEX"), std::string::npos) << terminal_.screenText();
  ASSERT_TRUE(waitForThePause(kolvexUnderShell())) << terminal_.screenText();
  terminal_.sendKeys("e");
  EXPECT_EQ(finish().code, 0);
  EXPECT_EQ(readFileBytes(directory_ / "AFTER.TXT"), before);
  expectSameBytes(readFileBytes(directory_ / "BIG.$$$"), list);
}

struct No87Case {
  const char* name;
  const char* entry;     // nullptr: no such entry
  const char* firstRow;  // nullptr: nothing shown before the usage text
};

class No87Run : public TerminalRun, public ::testing::WithParamInterface<No87Case> {};

std::vector<std::string> screenRowsOf(const PtyTerminal& terminal) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screenRows; ++row) rows.push_back(rightTrimmed(terminal.cellText(row)));
  return rows;
}

std::vector<std::string> usageScreen(const fs::path& directory,
                                     std::vector<std::string> environment) {
  const char* binary = std::getenv("KOLVEX_BINARY");
  EXPECT_NE(binary, nullptr);
  if (binary == nullptr) return {};
  environment.emplace_back("TERM=xterm-256color");
  PtyTerminal terminal(screenRows, screenColumns);
  terminal.start(PtyProgram{{binary}, environment, directory.string()});
  const std::optional<ExitResult> ended = terminal.waitForExit(20s);
  EXPECT_TRUE(ended.has_value());
  if (ended) {
    EXPECT_FALSE(ended->signaled);
    EXPECT_EQ(ended->code, 0);
  }
  return screenRowsOf(terminal);
}

TEST_P(No87Run, ShowsTheValueFirstThenTheUsualScreen) {
  const No87Case& no87 = GetParam();
  std::vector<std::string> expected = usageScreen(directory_, {"NO87", "no87"});
  std::vector<std::string> environment = {"NO87", "no87"};
  if (no87.entry != nullptr) environment.emplace_back(no87.entry);
  const std::vector<std::string> shown = usageScreen(directory_, environment);
  if (no87.firstRow != nullptr) {
    expected.insert(expected.begin(), no87.firstRow);
    expected.pop_back();
  }
  EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, No87Run,
    ::testing::Values(No87Case{"Word", "NO87=Emulating", "Emulating"},
                      No87Case{"WordAfterBlanks", "NO87=   two words", "two words"},
                      No87Case{"BlanksOnly", "NO87=    ", nullptr},
                      No87Case{"Empty", "NO87=", nullptr},
                      No87Case{"LowerCaseName", "no87=Emulating", nullptr}),
    [](const ::testing::TestParamInfo<No87Case>& param) { return param.param.name; });

}  // namespace
}  // namespace kolvex::testing
