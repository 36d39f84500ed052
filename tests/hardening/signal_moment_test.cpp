// Interrupt, terminate and hang-up signals at random moments while a 50 MB
// list is trimmed: the output always ends on a whole written line, the list
// is untouched, the terminal gets its settings back, and the program ends
// the way that signal ends it. The moments come from a seed that every
// failure shows; KOLVEX_SIGNAL_SEED repeats a run.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "run_checks.h"
#include "runtime/scratch_directory.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int descColumn = 32;
constexpr std::size_t listBytes = std::size_t{50} * 1000 * 1000;
constexpr int runsPerSignal = 4;
// Well inside the time the whole list takes, so the signal meets the pass.
constexpr auto longestDelay = 1500ms;

std::string bigList() {
  std::string list;
  list.reserve(listBytes + 128);
  char line[128];
  for (int i = 1; list.size() < listBytes; ++i) {
    const int length =
        i % 4 == 0 ? std::snprintf(line, sizeof line, "%31s more about file %d\r\n", "", i - 1)
                   : std::snprintf(line, sizeof line,
                                   "F%07d.ZIP %8d 01-02-94 Description of file number %d\r\n", i,
                                   i * 13, i);
    list.append(line, static_cast<std::size_t>(length));
  }
  return list;
}

unsigned seedForThisRun() {
  if (const char* chosen = std::getenv("KOLVEX_SIGNAL_SEED")) {
    return static_cast<unsigned>(std::stoul(chosen));
  }
  return std::random_device{}();
}

// A runner started in the background, or under nohup, ignores these, and
// so would every program it starts, which keeps an ignored signal ignored.
void giveSignalsTheirDefaultAction() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, SIG_DFL);
}

struct SignalCase {
  const char* name;
  int signalNumber;
  bool isBreak;  // reported as "*Break*", then the key prompt
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const SignalCase& signal,
             std::ostream* out) {  // NOLINT(readability-identifier-naming)
  *out << signal.name;
}

class SignalMoment : public ::testing::TestWithParam<SignalCase> {
 protected:
  static void SetUpTestSuite() {
    giveSignalsTheirDefaultAction();
    directory_ = new fs::path(makeShortScratchDirectory());
    list_ = new std::string(bigList());
    trimmed_ = new std::string(trimmedList(*list_, descColumn));
    writeFileBytes(*directory_ / "BIG.BBS", *list_);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*directory_);
    delete trimmed_;
    delete list_;
    delete directory_;
  }

  static fs::path* directory_;
  static std::string* list_;
  static std::string* trimmed_;
};

fs::path* SignalMoment::directory_ = nullptr;
std::string* SignalMoment::list_ = nullptr;
std::string* SignalMoment::trimmed_ = nullptr;

// Empty when the output is absent or ends on a whole line of the full
// output; otherwise what is wrong with it.
std::string wholeLinePrefixProblem(const fs::path& path, const std::string& full) {
  if (!fs::exists(path)) return {};
  const std::string output = readFileBytes(path);
  if (output.empty()) return {};
  if (output.size() > full.size() || full.compare(0, output.size(), output) != 0) {
    return "the output is not the start of the trimmed list (" + std::to_string(output.size()) +
           " bytes)";
  }
  if (output.compare(output.size() - 2, 2, "\r\n") != 0) {
    return "the output ends inside a line, after " + std::to_string(output.size()) + " bytes";
  }
  return {};
}

TEST_P(SignalMoment, LeavesWholeLinesAndTheTerminalAsItWas) {
  const SignalCase& signal = GetParam();
  const unsigned seed = seedForThisRun();
  SCOPED_TRACE("KOLVEX_SIGNAL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delays(0, longestDelay.count());

  for (int run = 1; run <= runsPerSignal; ++run) {
    const std::chrono::milliseconds delay(delays(random));
    SCOPED_TRACE("run " + std::to_string(run) + ", signal after " + std::to_string(delay.count()) +
                 " ms");
    fs::remove(*directory_ / "BIG.$$$");
    fs::remove(*directory_ / "BEFORE.TXT");

    PtyTerminal terminal(screenRows, screenColumns);
    // No core files, and no file written past 100 MB whatever goes wrong.
    terminal.start(PtyProgram{
        {"/bin/sh", "-c",
         "ulimit -c 0; ulimit -f 204800; stty -g >BEFORE.TXT; exec \"$KOLVEX\" BIG.BBS 32"},
        {"KOLVEX=" + kolvexBinary(), "TERM=xterm-256color", "COLORTERM", "NO87"},
        directory_->string()});
    const pid_t kolvex = terminal.childPid();
    // The moment is counted from when the program has taken the signal over.
    ASSERT_TRUE(
        terminal.pumpUntil([&] { return catchesSignal(kolvex, signal.signalNumber); }, 10s));
    const std::string device = terminalDeviceOf(kolvex);
    const auto taken = std::chrono::steady_clock::now();
    terminal.pumpUntil([&] { return std::chrono::steady_clock::now() - taken >= delay; },
                       delay + 1s);
    ASSERT_EQ(::kill(kolvex, signal.signalNumber), 0);

    if (signal.isBreak) {
      ASSERT_TRUE(terminal.pumpUntil(
          [&] { return rowStartingWith(terminal.terminal(), keyPrompt) != 0; }, 30s))
          << terminal.screenText();
      const int promptRow = rowStartingWith(terminal.terminal(), keyPrompt);
      EXPECT_EQ(rightTrimmed(terminal.cellText(promptRow - 1)), "*Break*") << terminal.screenText();
      ASSERT_TRUE(terminal.pumpUntil([&] { return waitingForKey(kolvex); }, 10s));
      terminal.sendKeys("k");
    }
    const std::optional<ExitResult> ended = terminal.waitForExit(30s);
    ASSERT_TRUE(ended.has_value()) << terminal.screenText();
    // What a shell shows as status 128 + the signal's number.
    EXPECT_TRUE(ended->signaled);
    EXPECT_EQ(ended->code, signal.signalNumber);

    EXPECT_EQ(wholeLinePrefixProblem(*directory_ / "BIG.$$$", *trimmed_), "");
    EXPECT_TRUE(readFileBytes(*directory_ / "BIG.BBS") == *list_);
    const std::string before = readFileBytes(*directory_ / "BEFORE.TXT");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(terminalSettings(device), before);
    EXPECT_TRUE(terminal.terminal().cursorVisible());
  }
}

const SignalCase signalCases[] = {
    {"Interrupt", SIGINT, true},
    {"Terminate", SIGTERM, false},
    {"HangUp", SIGHUP, false},
};

std::string signalCaseName(const ::testing::TestParamInfo<SignalCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalMoment, ::testing::ValuesIn(signalCases), signalCaseName);

class SignalAtStart : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    giveSignalsTheirDefaultAction();
    directory_ = makeShortScratchDirectory();
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path directory_;
};

// Before the usage text the program asks the terminal where the cursor is
// and changes the terminal's settings to read the answer. A terminal that
// never answers keeps it waiting there, which is when the signal comes.
TEST_P(SignalAtStart, WhileTheCursorIsAskedForLeavesTheSettings) {
  const SignalCase& signal = GetParam();
  PtyTerminal terminal(screenRows, screenColumns,
                       {.answersQueries = false, .keepsReceivedBytes = true});
  terminal.start(PtyProgram{
      {"/bin/sh", "-c", "ulimit -c 0; ulimit -f 204800; stty -g >BEFORE.TXT; exec \"$KOLVEX\""},
      {"KOLVEX=" + kolvexBinary(), "TERM=xterm-256color", "COLORTERM", "NO87"},
      directory_.string()});
  const pid_t kolvex = terminal.childPid();
  ASSERT_TRUE(terminal.pumpUntil(
      [&] { return terminal.received().find("\x1b[6n") != std::string::npos; }, 10s));
  const std::string device = terminalDeviceOf(kolvex);
  ASSERT_EQ(::kill(kolvex, signal.signalNumber), 0);
  // Should the program take the signal as a break, it asks for a key.
  std::optional<ExitResult> ended;
  ASSERT_TRUE(terminal.pumpUntil(
      [&] {
        ended = terminal.waitForExit(0ms);
        return ended.has_value() || waitingForKey(kolvex);
      },
      20s));
  if (!ended) {
    terminal.sendKeys("k");
    ended = terminal.waitForExit(10s);
  }
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(ended->signaled);
  EXPECT_EQ(ended->code, signal.signalNumber);
  const std::string before = readFileBytes(directory_ / "BEFORE.TXT");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(terminalSettings(device), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtStart, ::testing::ValuesIn(signalCases), signalCaseName);

}  // namespace
}  // namespace kolvex::testing
