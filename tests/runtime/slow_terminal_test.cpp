// Terminals on a slow link, and terminals that are not the program's: the
// answer to the start-up cursor query may come late or never, and in a
// pipeline the terminal belongs to the other programs. Nothing but the
// user's own keys may reach the shell, and the pause and the key prompt
// wait for real keys only.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/console.h"
#include "scratch_directory.h"
#include "screen/key_prompt.h"
#include "screen/text_screen.h"
#include "support/file_bytes.h"
#include "support/process_probes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr const char* cursorQuery = "\x1b[6n";
constexpr const char* keyPrompt = "Hit any key to return to system";
constexpr const char* hopeLine = "Hope you found this program to be useful and helpful.";
constexpr auto shortestPause = 4940ms;
// The line the shell read, an escape byte shown as "~": the terminal itself
// would take one for the start of a control sequence.
constexpr const char* shellShowsLine = "printf 'shell got [%s]\\n' \"$line\" | tr '\\033' '~'";

int rowStartingWith(const PtyTerminal& terminal, const std::string& text) {
  for (int row = 1; row <= screenRows; ++row) {
    if (terminal.cellText(row).rfind(text, 0) == 0) return row;
  }
  return 0;
}

// A key typed into a terminal left as it was shows where the cursor stood.
bool showsText(const PtyTerminal& terminal, const std::string& text) {
  return terminal.screenText().find(text) != std::string::npos;
}

struct SlowTerminal {
  const char* name;
  bool answers;
  std::chrono::milliseconds answerDelay;
  // Where the usage text's title shows after a start on row 25: row 5 when
  // the answer came in time (the rows scroll from the cursor), row 2 of a
  // cleared screen when the cursor stayed unknown.
  int usageTitleRow;
};

const SlowTerminal slowTerminals[] = {
    {"AnswersAfter400ms", true, 400ms, 5},
    {"AnswersAfter2s", true, 2000ms, 2},
    {"NeverAnswers", false, 0ms, 2},
};

std::string caseName(const ::testing::TestParamInfo<SlowTerminal>& param) {
  return param.param.name;
}

class TerminalOnLink : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeShortScratchDirectory(); }
  void TearDown() override {
    terminal_.reset();
    fs::remove_all(directory_);
  }

  PtyTerminal& open(const SlowTerminal& link) {
    PtyTerminalOptions options;
    options.answersQueries = link.answers;
    options.answerDelay = link.answerDelay;
    options.keepsReceivedBytes = true;
    terminal_ = std::make_unique<PtyTerminal>(screenRows, screenColumns, options);
    return *terminal_;
  }

  // Runs script under sh in the scratch directory; "$KOLVEX" is the binary.
  void startScript(const std::string& script) {
    const char* binary = std::getenv("KOLVEX_BINARY");
    if (binary == nullptr) binary = KOLVEX_BUILT_BINARY;
    terminal_->start(PtyProgram{{"/bin/sh", "-c", script},
                                {std::string("KOLVEX=") + binary, "TERM=xterm-256color", "NO87"},
                                directory_.string()});
  }

  bool waitForRowStartingWith(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    return terminal_->pumpUntil([&] { return rowStartingWith(*terminal_, text) != 0; }, timeout);
  }

  void pumpFor(std::chrono::milliseconds span) {
    terminal_->pumpUntil([] { return false; }, span);
  }

  // The answers the link held back have all gone to the program's side.
  bool waitForAnswersSent() {
    return terminal_->pumpUntil([&] { return !terminal_->answersPending(); }, 10s);
  }

  // The program under the shell that runs the script; 0 if it never shows.
  pid_t kolvexUnderShell() {
    pid_t child = 0;
    terminal_->pumpUntil(
        [&] {
          child = childNamed(terminal_->childPid(), "kolvex");
          return child > 0;
        },
        10s);
    return child;
  }

  bool queried() const { return terminal_->received().find(cursorQuery) != std::string::npos; }

  fs::path directory_;
  std::unique_ptr<PtyTerminal> terminal_;
};

class SlowTerminalRun : public TerminalOnLink,
                        public ::testing::WithParamInterface<SlowTerminal> {};

// A key typed ahead of the pause does not end it; the screen is
// the usual one; the shell gets that key and nothing else.
TEST_P(SlowTerminalRun, TrimmingRunPausesItsFiveSecondsAndLeavesOnlyTheUsersKeys) {
  writeFileBytes(directory_ / "FILES.BBS", "NEWS0194.TXT    12345 01-15-94 January newsletter\r\n");
  open(GetParam());
  // The program starts only once the terminal has taken the key in (its
  // echo shows), so the key is surely waiting before the pause begins, on a
  // loaded machine too.
  startScript(
      "while [ ! -e KEYED ]; do sleep 0.01; done;"
      " \"$KOLVEX\" FILES.BBS 32; echo \"kolvex ended $?\"; read -r line; " +
      std::string(shellShowsLine));
  terminal_->sendKeys("a");
  ASSERT_TRUE(terminal_->pumpUntil([&] { return showsText(*terminal_, "a"); }, 10s));
  writeFileBytes(directory_ / "KEYED", "");
  ASSERT_TRUE(waitForRowStartingWith(hopeLine)) << terminal_->screenText();
  const auto pauseShown = Clock::now();
  EXPECT_NE(terminal_->cellText(1).find("KOLVEX v0.01 Copyright 2026"), std::string::npos)
      << terminal_->screenText();
  EXPECT_EQ(rowStartingWith(*terminal_, " The New Filename I'm Creating: FILES.$$$"), 4)
      << terminal_->screenText();
  ASSERT_TRUE(waitForRowStartingWith("kolvex ended 0", 10s)) << terminal_->screenText();
  EXPECT_GE(Clock::now() - pauseShown, shortestPause);
  ASSERT_TRUE(waitForAnswersSent());
  terminal_->sendKeys("b\r");
  ASSERT_TRUE(waitForRowStartingWith("shell got [")) << terminal_->screenText();
  EXPECT_NE(rowStartingWith(*terminal_, "shell got [ab]"), 0) << terminal_->screenText();
  EXPECT_TRUE(terminal_->waitForExit().has_value());
  EXPECT_EQ(readFileBytes(directory_ / "FILES.$$$"), "NEWS0194.TXT  January newsletter\r\n");
}

// The usage text needs the cursor: the terminal is asked, an answer too
// late for the first wait is waited for before the end, and either way it
// is taken out while the key the user typed between the question and the
// answer stays for the shell. A screen whose cursor stayed unknown is
// cleared and the text starts at the top.
TEST_P(SlowTerminalRun, UsageTextTakesTheAnswerOutAndLeavesTheKeyTypedBeforeIt) {
  open(GetParam());
  terminal_->feed("\x1b[3;1Hold row three\x1b[25;1HROW25 $ ");
  startScript("\"$KOLVEX\"; echo \"kolvex ended $?\"; read -r line; " +
              std::string(shellShowsLine));
  ASSERT_TRUE(terminal_->pumpUntil([&] { return queried(); }, 10s));
  const auto asked = Clock::now();
  terminal_->sendKeys("a");
  ASSERT_TRUE(waitForRowStartingWith("kolvex ended 0", 10s)) << terminal_->screenText();
  EXPECT_LT(Clock::now() - asked, 4s);
  const int titleRow = GetParam().usageTitleRow;
  EXPECT_EQ(rowStartingWith(*terminal_, "KOLVEX v0.01, Copyright 2026"), titleRow)
      << terminal_->screenText();
  EXPECT_EQ(rowStartingWith(*terminal_, "KOLVEX will remove unwanted columns"), titleRow + 2);
  // A known cursor on the last row leaves that row alone; an unknown one
  // clears the whole screen.
  EXPECT_EQ(rowStartingWith(*terminal_, "ROW25") == 25, titleRow == 5) << terminal_->screenText();
  EXPECT_EQ(terminal_->screenText().find("old row three"), std::string::npos);
  // An answer that came after all goes to the shell ahead of the line's end.
  ASSERT_TRUE(waitForAnswersSent());
  terminal_->sendKeys("\r");
  ASSERT_TRUE(waitForRowStartingWith("shell got [")) << terminal_->screenText();
  EXPECT_NE(rowStartingWith(*terminal_, "shell got [a]"), 0) << terminal_->screenText();
  EXPECT_TRUE(terminal_->waitForExit().has_value());
}

// A failure is reported on a cleared screen, so the terminal is never asked;
// the prompt takes the user's key and nothing else reaches the shell.
TEST_P(SlowTerminalRun, FailureReportTakesOnlyARealKey) {
  open(GetParam());
  startScript(
      "\"$KOLVEX\" MISSING.BBS 32; echo \"kolvex ended $?\"; read -r line;"
      " " +
      std::string(shellShowsLine));
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal_->screenText();
  const pid_t kolvex = kolvexUnderShell();
  ASSERT_GT(kolvex, 0);
  ASSERT_TRUE(terminal_->pumpUntil([&] { return waitingForKey(kolvex); }, 10s))
      << terminal_->screenText();
  ASSERT_TRUE(waitForAnswersSent());
  EXPECT_EQ(rowStartingWith(*terminal_, "kolvex ended"), 0) << terminal_->screenText();
  EXPECT_NE(rowStartingWith(*terminal_, "File not found in line"), 0) << terminal_->screenText();
  terminal_->sendKeys("k");
  ASSERT_TRUE(waitForRowStartingWith("kolvex ended 255")) << terminal_->screenText();
  terminal_->sendKeys("z\r");
  ASSERT_TRUE(waitForRowStartingWith("shell got [")) << terminal_->screenText();
  EXPECT_NE(rowStartingWith(*terminal_, "shell got [z]"), 0) << terminal_->screenText();
  EXPECT_TRUE(terminal_->waitForExit().has_value());
}

INSTANTIATE_TEST_SUITE_P(Links, SlowTerminalRun, ::testing::ValuesIn(slowTerminals), caseName);

// The screen layer asked for the cursor, then waits in the pause or the key
// prompt while the answer comes late: it is no key for either.
class LateAnswerWait : public TerminalOnLink, public ::testing::WithParamInterface<SlowTerminal> {};

TEST_P(LateAnswerWait, PauseLastsItsFiveSeconds) {
  PtyTerminal& terminal = open(GetParam());
  terminal.startFunction([] {
    screen::start();
    screen::takeConsole();
    screen::printLine("asked");
    const auto began = Clock::now();
    screen::pause(5);
    const auto lasted =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    screen::printLine("paused " + std::to_string(lasted));
    screen::releaseTerminal();
    screen::giveConsoleBack();
    return 0;
  });
  ASSERT_TRUE(waitForRowStartingWith("paused ", 10s)) << terminal.screenText();
  ASSERT_TRUE(queried());
  const int row = rowStartingWith(terminal, "paused ");
  EXPECT_GE(std::stol(terminal.cellText(row).substr(7)), shortestPause.count())
      << terminal.screenText();
  ASSERT_TRUE(terminal.waitForExit().has_value());
}

TEST_P(LateAnswerWait, KeyPromptWaitsForARealKey) {
  PtyTerminal& terminal = open(GetParam());
  terminal.startFunction([] {
    screen::start();
    screen::takeConsole();
    screen::printLine("asked");
    screen::printLine(keyPrompt);
    screen::flush();
    screen::waitForOneKey([] { return false; });
    screen::printLine("prompt ended");
    screen::releaseTerminal();
    screen::giveConsoleBack();
    return 0;
  });
  ASSERT_TRUE(waitForRowStartingWith(keyPrompt)) << terminal.screenText();
  // The prompt has read the late answer and waits for a key again. What it
  // had read is counted while the answer is still held back; an answer
  // that went with the prompt's own text leaves only the wait to look at.
  const pid_t prompt = terminal.childPid();
  long long readBeforeTheAnswer = 0;
  ASSERT_TRUE(terminal.pumpUntil(
      [&] {
        if (terminal.answersPending()) {
          readBeforeTheAnswer = bytesReadBy(prompt);
          return false;
        }
        return bytesReadBy(prompt) > readBeforeTheAnswer && waitingForKey(prompt);
      },
      10s))
      << terminal.screenText();
  EXPECT_EQ(rowStartingWith(terminal, "prompt ended"), 0) << terminal.screenText();
  EXPECT_TRUE(waitingForKey(terminal.childPid()));
  terminal.sendKeys("k");
  EXPECT_TRUE(waitForRowStartingWith("prompt ended", 5s)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForExit().has_value());
}

// Both answers come after the first wait has given up.
INSTANTIATE_TEST_SUITE_P(Links, LateAnswerWait,
                         ::testing::Values(SlowTerminal{"AnswersAfter800ms", true, 800ms, 2},
                                           slowTerminals[1]),
                         caseName);

struct RedirectedOutput {
  const char* name;
  const char* redirection;
};

class RunAwayFromTheTerminal : public TerminalOnLink,
                               public ::testing::WithParamInterface<RedirectedOutput> {
 protected:
  // kolvex reads a list that comes down a pipe a line every 50 ms, so that
  // the run is still going while the test acts on it; the list's writer
  // ignores the signals named, and does not end under kolvex. Returns once
  // the result's first 512 bytes are on the disk.
  void startReadingASlowList(const std::string& shellOptions, const std::string& writerIgnores) {
    fs::create_symlink("/dev/stdin", directory_ / "FILES.BBS");
    open(SlowTerminal{"Answers", true, 0ms, 5});
    startScript(shellOptions + "(trap '' " + writerIgnores +
                "; i=0; while [ $i -lt 400 ]; do"
                " printf 'NEWS0194.TXT    12345 01-15-94 January newsletter\\r\\n'; sleep 0.05;"
                " i=$((i+1)); done) | \"$KOLVEX\" FILES.BBS 32 " +
                GetParam().redirection);
    ASSERT_TRUE(terminal_->pumpUntil(
        [&] { return fs::exists(result()) && fs::file_size(result()) > 0; }, 15s));
  }

  fs::path result() const { return directory_ / "FILES.$$$"; }
};

// Into a pipe or a file the terminal's settings stay as they are at every
// moment, and the run ends without the closing pause: its message is not
// on the screen, and no key of the terminal could cut the pause short.
TEST_P(RunAwayFromTheTerminal, NeverChangesTheTerminalSettingsNorPauses) {
  writeFileBytes(directory_ / "FILES.BBS", "NEWS0194.TXT    12345 01-15-94 January newsletter\r\n");
  open(SlowTerminal{"Answers", true, 0ms, 5});
  const auto started = Clock::now();
  startScript(std::string("\"$KOLVEX\" FILES.BBS 32 ") + GetParam().redirection +
              "; echo \"kolvex ended $?\"");
  const std::string device = terminal_->deviceName();
  std::set<std::string> seen;
  while (!showsText(*terminal_, "kolvex ended") && Clock::now() - started < 15s) {
    seen.insert(terminalSettings(device));
    pumpFor(20ms);
  }
  ASSERT_TRUE(showsText(*terminal_, "kolvex ended 0")) << terminal_->screenText();
  EXPECT_LT(Clock::now() - started, shortestPause);
  EXPECT_GT(seen.size(), 0U);
  EXPECT_EQ(seen.size(), 1U) << "the settings changed during the run";
  EXPECT_NE(readFileBytes(directory_ / "OUT.TXT").find(hopeLine), std::string::npos);
  EXPECT_FALSE(queried());
}

// The interrupt key still breaks the run, through the signal alone, here
// while the run waits for a list that comes down a pipe line by line. The
// writer and the reader of the output ignore the key, so the list does not
// end under kolvex and its report is kept.
TEST_P(RunAwayFromTheTerminal, InterruptKeyBreaksTheRunBetweenTwoLines) {
  ASSERT_NO_FATAL_FAILURE(startReadingASlowList("", "INT"));
  const fs::path result = this->result();
  const auto interrupted = Clock::now();
  terminal_->sendKeys("\x03");
  const std::optional<ExitResult> ended = terminal_->waitForExit(3s);
  ASSERT_TRUE(ended.has_value());
  EXPECT_LT(Clock::now() - interrupted, 3s);
  EXPECT_TRUE(ended->signaled);
  EXPECT_EQ(ended->code, SIGINT);
  const std::string line = "NEWS0194.TXT  January newsletter\r\n";
  const std::string written = readFileBytes(result);
  std::string wholeLines;
  while (wholeLines.size() < written.size()) wholeLines += line;
  EXPECT_EQ(written, wholeLines) << "the result does not end on a whole line";
  EXPECT_NE(readFileBytes(directory_ / "OUT.TXT").find("*Break*"), std::string::npos);
}

// Ctrl+Z and the continue after it leave the terminal's settings alone as
// well: the terminal was never the run's to set. The shell runs the job in
// a process group of its own, where Ctrl+Z reaches kolvex; the list's
// writer ignores the key and goes on.
TEST_P(RunAwayFromTheTerminal, StopAndContinueLeaveTheTerminalSettings) {
  ASSERT_NO_FATAL_FAILURE(startReadingASlowList("set -m; ", "INT TSTP"));
  const fs::path result = this->result();
  const pid_t kolvex = childNamed(terminal_->childPid(), "kolvex");
  ASSERT_NE(kolvex, 0);
  const std::string device = terminal_->deviceName();
  const std::string before = terminalSettings(device);
  terminal_->sendKeys("\x1a");
  ASSERT_TRUE(terminal_->pumpUntil([&] { return stoppedForJobControl(kolvex); }, 5s));
  const auto sizeWhenStopped = fs::file_size(result);
  ::kill(kolvex, SIGCONT);
  // Another 512 bytes on the disk: the run went on past its continue.
  ASSERT_TRUE(terminal_->pumpUntil([&] { return fs::file_size(result) > sizeWhenStopped; }, 15s));
  EXPECT_EQ(terminalSettings(device), before) << "the settings changed after the continue";
  terminal_->sendKeys("\x03");
  ASSERT_TRUE(terminal_->waitForExit(5s).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RunAwayFromTheTerminal,
    ::testing::Values(RedirectedOutput{"Pipe", "| (trap '' INT; exec cat >OUT.TXT)"},
                      RedirectedOutput{"File", ">OUT.TXT"}),
    [](const ::testing::TestParamInfo<RedirectedOutput>& param) { return param.param.name; });

}  // namespace
}  // namespace kolvex::testing
