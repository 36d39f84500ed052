// The layer adopting a real pseudo-terminal: what start learns from it,
// the pause and its keys, handing the terminal back and taking it again.
// Each case runs the layer in a child whose terminal is a libvterm.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/console.h"
#include "screen/text_screen.h"
#include "support/process_probes.h"
#include "support/pty_terminal.h"
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {

using std::chrono::milliseconds;

// Entries without an equals sign carry no value. The colour cases further down give COLORTERM and
// TMUX values in the same places, and the layer's choices depend on them.
const std::vector<std::string> xterm = {"TERM=xterm-256color", "COLORTERM", "TMUX"};

// Blank cells at the end of a row are cut off so that tests compare the visible text only. On an
// all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is erased
// and the result is empty.
std::string rowText(const PtyTerminal& terminal, int row) {
  std::string text = terminal.cellText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Each row is addressed by its own cursor sequence instead of a line end, so filling all 25 rows
// does not scroll. The cursor is left behind the last text, which is why callers append a position
// of their own.
std::string numberedRows(int rows) {
  std::string bytes;
  for (int row = 1; row <= rows; ++row) {
    bytes += "\x1b[" + std::to_string(row) + ";1Hrow " + std::to_string(row);
  }
  return bytes;
}

// In the child: keys reach a watcher one by one, as during a run.
int controllingTerminal() {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  termios modes{};
  ::tcgetattr(tty, &modes);
  // Without ICANON a key counts as readable before any line end arrives, which poll and FIONREAD
  // rely on here. Without ECHO the typed keys do not draw into the screen under test.
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  ::tcsetattr(tty, TCSANOW, &modes);
  return tty;
}

int typedBytes(int tty) {
  // Stays 0 if the ioctl fails, so a failure reads as an empty queue.
  int count = 0;
  ::ioctl(tty, FIONREAD, &count);
  return count;
}

// In the child: waits, without reading, until a key has been typed.
void waitForTypedKey(int tty) {
  // The wait is bounded at 10 seconds and the result is not reported: after a timeout the caller
  // goes on as if a key had come.
  pollfd typed{tty, POLLIN, 0};
  ::poll(&typed, 1, 10000);
}

// In the child: reads one key, as a go-ahead from the test.
void readGoAhead(int tty) {
  waitForTypedKey(tty);
  // Unlike waitForTypedKey, this takes the key out of the queue, so a later typedBytes does not
  // count it.
  char key = 0;
  [[maybe_unused]] const ssize_t got = ::read(tty, &key, 1);
}

// Goes around the screen layer, which therefore knows nothing of these bytes. The hand-back tests
// use it to play the shell.
void writeRaw(std::string_view bytes) {
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

// Folds three endings into one number: an exit status as it is, a signal negated (SIGABRT, 6,
// becomes -6), and -1000 for a child that did not end, which neither of the others can produce.
int exitCodeOf(PtyTerminal& terminal) {
  const auto exited = terminal.waitForExit();
  if (!exited) return -1000;
  return exited->signaled ? -exited->code : exited->code;
}

TEST(ConsoleStartTest, CursorComesFromTheTerminalsReport) {
  PtyTerminal terminal(25, 80);
  // Fed before the child starts, so the child finds a used screen. Column 5 of row 10 is the "1"
  // of "row 10"; printing X there gives "row X0" and leaves the cursor in column 6.
  terminal.feed(numberedRows(25) + "\x1b[10;5H");
  terminal.startFunction(
      [] {
        controllingTerminal();
        screen::start();
        screen::printText("X");
        screen::releaseTerminal();
        return 0;
      },
      xterm);
  ASSERT_EQ(exitCodeOf(terminal), 0);
  EXPECT_EQ(rowText(terminal, 10), "row X0");
  EXPECT_EQ(rowText(terminal, 9), "row 9");
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 10);
  EXPECT_EQ(terminal.cursorColumn(), 6);
}

TEST(ConsoleStartTest, CursorOnTheLastRowScrollsTheRowsAboveOnce) {
  PtyTerminal terminal(25, 80);
  terminal.feed(numberedRows(24) + "\x1b[25;1H");
  terminal.startFunction(
      [] {
        controllingTerminal();
        screen::start();
        screen::printLine("first");
        screen::releaseTerminal();
        return 0;
      },
      xterm);
  ASSERT_EQ(exitCodeOf(terminal), 0);
  // The rows moved up by two in all: "row 24" stands on row 22 and "first" on row 23. The cursor
  // rests on row 24, and row 25 stays unused.
  EXPECT_EQ(rowText(terminal, 1), "row 3");
  EXPECT_EQ(rowText(terminal, 22), "row 24");
  EXPECT_EQ(rowText(terminal, 23), "first");
  EXPECT_EQ(rowText(terminal, 24), "");
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
}

TEST(ConsoleStartTest, KeysTypedAheadSkipTheQueryAndStartOnAClearedScreen) {
  PtyTerminal terminal(25, 80);
  terminal.feed(numberedRows(25) + "\x1b[10;5H");
  terminal.startFunction(
      [] {
        const int tty = controllingTerminal();
        // The key must be in the queue before start runs; otherwise start could find no
        // typed-ahead input and the case would test the ordinary path.
        waitForTypedKey(tty);
        screen::start();
        screen::printLine("typed ahead");
        screen::releaseTerminal();
        // A terminal's answer to a cursor query arrives in the same input queue as keys. A count
        // of exactly 1 therefore shows both that the key was not eaten and that no stray answer
        // was left.
        return typedBytes(tty);
      },
      xterm);
  terminal.sendKeys("k");
  EXPECT_EQ(exitCodeOf(terminal), 1) << "the key must still be there, and only the key";
  EXPECT_EQ(rowText(terminal, 1), "typed ahead");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(rowText(terminal, row), "") << row;
}

TEST(ConsoleStartTest, SmallerTerminalRunsTheWholeStatusScreen) {
  PtyTerminal terminal(24, 80);
  terminal.startFunction(
      [] {
        controllingTerminal();
        screen::start();
        // The calls use rows up to 25 on a terminal of 24. An error raised by any of them becomes
        // the exit status, with -1, no error, mapped to 0.
        const int raised = raisedErrorNumber([] {
          screen::clear();
          screen::setColors(15, 4);
          screen::printLine("title");
          screen::setColors(7, 0);
          screen::printLine("input");
          screen::printLine("column");
          screen::printLine("output");
          screen::printLine("bar");
          screen::setWindow(6, 25);
          for (int line = 1; line <= 30; ++line) screen::printLine("line " + std::to_string(line));
          screen::resetWindow();
          screen::moveCursor(24, 1);
        });
        screen::releaseTerminal();
        return raised == -1 ? 0 : raised;
      },
      xterm);
  ASSERT_EQ(exitCodeOf(terminal), 0) << "a run error was raised";
  EXPECT_EQ(rowText(terminal, 1), "title");
  EXPECT_EQ(rowText(terminal, 5), "bar");
  EXPECT_EQ(rowText(terminal, 6), "line 12");
  EXPECT_EQ(rowText(terminal, 24), "line 30");
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
}

TEST(ConsoleStartTest, RedirectedOutputStillClearsTheTerminalAndNothingElse) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kolvex_console_" + std::to_string(::getpid()));
  PtyTerminal terminal(25, 80);
  terminal.feed(numberedRows(25) + "\x1b[10;5H");
  terminal.startFunction(
      [&file] {
        // Only standard output is replaced; standard input and the controlling terminal remain the
        // emulator, so the layer can still reach the screen to clear it.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        screen::start();
        screen::clear();
        screen::printLine("to the file");
        screen::releaseTerminal();
        return screen::outputRedirected() ? 0 : 1;
      },
      xterm);
  ASSERT_EQ(exitCodeOf(terminal), 0) << "not seen as redirected";
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(terminal, row), "") << row;
  EXPECT_EQ(terminal.cursorRow(), 1);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // An exact comparison, so any escape sequence from clear that strayed into the file would fail
  // here.
  EXPECT_EQ(bytes.str(), "to the file\r\n");
  std::filesystem::remove(file);
}

TEST(ConsoleStartTest, DumbTerminalGetsPlainTextWithControlsAsGlyphs) {
  PtyTerminal terminal(25, 80);
  // Row 3 is emptied and the cursor put at its start, while its neighbours keep their text. If
  // clear or setWindow sent anything to a dumb terminal, rows 2 and 4 or the place of the text
  // would show it.
  terminal.feed(numberedRows(25) + "\x1b[3;1H\x1b[2K");
  terminal.startFunction(
      [] {
        screen::start();
        screen::clear();
        screen::setWindow(6, 25);
        screen::printLine("plain \x1b[2J text");
        screen::releaseTerminal();
        return screen::outputRedirected() ? 1 : 0;
      },
      {"TERM=dumb"});
  ASSERT_EQ(exitCodeOf(terminal), 0) << "a terminal is not a redirection";
  EXPECT_EQ(rowText(terminal, 2), "row 2");
  // The escape byte comes out as the arrow that code page 437 has at 0x1B, so the "[2J" behind it
  // is plain text and erases nothing.
  EXPECT_EQ(rowText(terminal, 3), "plain ←[2J text");
  EXPECT_EQ(rowText(terminal, 4), "row 4");
}

TEST(ConsoleStartTest, EnvironmentChoosesColoursAndHowBlanksAreMade) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    // PC and ANSI colour numbers swap the red and blue bits: brown, 6 in setColors, is terminal
    // index 3, and blue, 1, is index 4. With true colour the palette's RGB values are sent
    // instead.
    TerminalColor brown;
    TerminalColor blue;
    bool blanksWritten;
  } cases[] = {
      {"16 colours", xterm, indexedColor(3), indexedColor(4), false},
      {"true colour",
       {"TERM=xterm-256color", "COLORTERM=truecolor", "TMUX"},
       rgbColor(0xAA, 0x55, 0),
       rgbColor(0, 0, 0xAA),
       false},
      {"GNU screen, no background erase",
       {"TERM=screen", "COLORTERM", "TMUX"},
       indexedColor(3),
       indexedColor(4),
       true},
      {"tmux calling itself screen",
       {"TERM=screen", "COLORTERM", "TMUX=/tmp/tmux-0/default,1,0"},
       indexedColor(3),
       indexedColor(4),
       false},
  };
  for (const auto& c : cases) {
    PtyTerminal terminal(25, 80);
    terminal.startFunction(
        [] {
          controllingTerminal();
          screen::start();
          screen::setColors(7, 1);
          screen::clear();
          screen::setColors(6, 1);
          screen::printText("b");
          screen::releaseTerminal();
          return 0;
        },
        c.environment);
    ASSERT_EQ(exitCodeOf(terminal), 0) << c.name;
    EXPECT_EQ(terminal.cell(1, 1).foreground, c.brown) << c.name;
    // The far corner is touched by clear alone. A codepoint of 0 means the cell was erased, a
    // space means it was written; the background must be blue either way.
    const TerminalCell blank = terminal.cell(25, 80);
    EXPECT_EQ(blank.codepoint, c.blanksWritten ? U' ' : U'\0') << c.name;
    EXPECT_EQ(blank.background, c.blue) << c.name;
  }
}

TEST(ConsolePauseTest, KeyDuringThePauseEndsItAndStaysQueued) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        const int tty = controllingTerminal();
        screen::start();
        screen::printLine("pausing");
        screen::pause(0);  // no time limit: only a key ends it
        screen::releaseTerminal();
        return typedBytes(tty);
      },
      xterm);
  ASSERT_TRUE(terminal.waitForText(1, "pausing"));
  // A key that lands before the pause has begun counts as typed ahead.
  ASSERT_TRUE(
      terminal.pumpUntil([&] { return waitingInPause(terminal.childPid()); }, milliseconds(10000)));
  terminal.sendKeys("k");
  const std::optional<ExitResult> exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value()) << "the pause never ended";
  EXPECT_EQ(exited->code, 1) << "the key is left for the shell";
}

TEST(ConsolePauseTest, KeysTypedBeforeThePauseDoNotShortenIt) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        const int tty = controllingTerminal();
        // Puts the key in the queue before the pause begins, so that it counts as typed ahead.
        waitForTypedKey(tty);
        screen::start();
        const auto began = std::chrono::steady_clock::now();
        screen::pause(1);
        const auto lasted = std::chrono::steady_clock::now() - began;
        screen::releaseTerminal();
        // 18 ticks of 65,536 / 1,193,182 s are 0.98866 s.
        if (lasted < milliseconds(988)) return 2;
        return typedBytes(tty) == 1 ? 0 : 3;
      },
      xterm);
  terminal.sendKeys("k");
  EXPECT_EQ(exitCodeOf(terminal), 0) << "2: cut short, 3: the key is gone";
}

// Runs in signal context, so wakeConsole has to stay async-signal-safe.
extern "C" void interruptOnSignal(int) {
  screen::wakeConsole();
}

TEST(ConsolePauseTest, InterruptionFromASignalEndsIt) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        controllingTerminal();
        // Zeroed, so SA_RESTART is not set.
        struct sigaction action {};
        action.sa_handler = interruptOnSignal;
        ::sigaction(SIGUSR1, &action, nullptr);
        screen::start();
        screen::printLine("pausing");
        screen::pause(0);
        screen::releaseTerminal();
        return 0;
      },
      xterm);
  ASSERT_TRUE(terminal.waitForText(1, "pausing"));
  // A signal before the pause has begun has no pause to end.
  ASSERT_TRUE(
      terminal.pumpUntil([&] { return waitingInPause(terminal.childPid()); }, milliseconds(10000)));
  ::kill(terminal.childPid(), SIGUSR1);
  const std::optional<ExitResult> exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value()) << "the pause never ended";
  // Without the handler in place SIGUSR1 would kill the child, which would also end the pause;
  // this tells the two apart.
  EXPECT_FALSE(exited->signaled);
  EXPECT_EQ(exited->code, 0);
}

TEST(ConsoleHandBackTest, FinishGivesTheShellItsTerminalBack) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        const int tty = controllingTerminal();
        screen::start();
        screen::clear();
        screen::setColors(15, 4);
        screen::printLine("status");
        screen::setColors(7, 0);
        screen::setWindow(6, 25);
        screen::printLine("echo");
        screen::releaseTerminal();
        // Holds the child between the release and the shell's output, so the test can check the
        // cursor first.
        readGoAhead(tty);
        // What a shell prints next: plain colours, wrapping, whole-screen
        // scrolling.
        writeRaw("z\r\n" + std::string(85, 'w') + "\x1b[25;1H\n");
        return 0;
      },
      xterm);
  ASSERT_TRUE(terminal.waitForText(6, "echo"));
  ASSERT_TRUE(terminal.pumpUntil([&] { return terminal.cursorVisible(); }, milliseconds(5000)));
  EXPECT_EQ(terminal.cursorRow(), 7);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  terminal.sendKeys("g");
  ASSERT_EQ(exitCodeOf(terminal), 0);
  // Before the last line feed "echo" is on row 6, "z" on 7 and the 85 w's on 8 and 9, as 80 and 5.
  // The feed on row 25 moves all of them up one; a window still set at row 6 would have left row 5
  // alone.
  EXPECT_EQ(rowText(terminal, 5), "echo") << "the whole screen scrolled";
  EXPECT_EQ(rowText(terminal, 6), "z");
  EXPECT_TRUE(terminal.cell(6, 1).foreground.isDefault);
  EXPECT_TRUE(terminal.cell(6, 1).background.isDefault);
  EXPECT_EQ(rowText(terminal, 7), std::string(80, 'w'));
  EXPECT_EQ(rowText(terminal, 8), "wwwww") << "wrapping is on again";
}

TEST(ConsoleHandBackTest, ReleasedTerminalIsRepaintedWhenTakenAgain) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        const int tty = controllingTerminal();
        screen::start();
        screen::clear();
        screen::printLine("kept");
        screen::setColors(15, 4);
        screen::printLine("red");
        screen::releaseTerminal();
        readGoAhead(tty);
        writeRaw("\x1b[2J\x1b[H$ jobs");  // the shell while the job was stopped
        // The shell has wiped the terminal, so "kept" and "red" can only come back from what the
        // layer itself remembers.
        screen::retakeTerminal();
        screen::printLine("more");
        screen::flush();  // as any step that waits on the user does
        // Keeps the terminal taken while the test looks at it; the release that follows would show
        // the cursor again.
        readGoAhead(tty);
        screen::releaseTerminal();
        return 0;
      },
      xterm);
  ASSERT_TRUE(terminal.waitForText(2, "red"));
  ASSERT_TRUE(terminal.pumpUntil([&] { return terminal.cursorVisible(); }, milliseconds(5000)))
      << "released, the cursor shows";
  terminal.sendKeys("g");
  ASSERT_TRUE(terminal.waitForText(3, "more"));
  EXPECT_EQ(rowText(terminal, 1), "kept");
  EXPECT_EQ(rowText(terminal, 2), "red");
  EXPECT_EQ(terminal.cell(2, 1).background, indexedColor(1));
  EXPECT_EQ(terminal.cell(1, 1).background, indexedColor(0));
  EXPECT_FALSE(terminal.cursorVisible()) << "taken again, the cursor hides";
  terminal.sendKeys("g");
  EXPECT_EQ(exitCodeOf(terminal), 0);
}

TEST(ConsoleHandBackTest, RawReportFollowsTheCursorAndScrollsTheWholeScreen) {
  PtyTerminal terminal(25, 80);
  terminal.startFunction(
      [] {
        controllingTerminal();
        screen::start();
        screen::clear();
        for (int row = 1; row <= 5; ++row) screen::printLine("status " + std::to_string(row));
        screen::setWindow(6, 25);
        for (int line = 1; line <= 25; ++line) screen::printLine("line " + std::to_string(line));
        screen::flush();
        screen::writeReportText("\r\n");
        screen::followReportLineEnd();
        screen::writeReportText("File not found");
        screen::writeReportText("\r\n");
        screen::followReportLineEnd();
        screen::releaseTerminal();
        return 0;
      },
      xterm);
  ASSERT_EQ(exitCodeOf(terminal), 0);
  EXPECT_EQ(rowText(terminal, 1), "status 3") << "two line ends on the last row";
  EXPECT_EQ(rowText(terminal, 22), "line 25");
  EXPECT_EQ(rowText(terminal, 23), "");
  EXPECT_EQ(rowText(terminal, 24), "File not found");
  EXPECT_EQ(rowText(terminal, 25), "");
  EXPECT_EQ(terminal.cursorRow(), 25);
}

}  // namespace
}  // namespace kolvex::testing
