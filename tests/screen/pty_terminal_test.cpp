// The shared terminal harness must show what a program wrote, answer its
// queries, and report how it ended; the screen and end-to-end tests all
// lean on it.
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

namespace kolvex::testing {
namespace {

using std::chrono::milliseconds;

TEST(PtyTerminalTest, ShowsProgramOutputWithColoursAndCursor) {
  PtyTerminal terminal(10, 40);
  // The doubled backslashes leave the octal escapes for printf to turn into ESC bytes. Positions
  // are 1-based, so "3;5H" puts x at row 3, column 5, and the cursor rests one further, at column
  // 6.
  terminal.start({{"printf", "\\033[31;44mred\\033[0m\\r\\n\\033[3;5Hx"}, {}, {}});
  const auto exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value());
  EXPECT_FALSE(exited->signaled);
  EXPECT_EQ(exited->code, 0);
  EXPECT_EQ(terminal.cellText(1).substr(0, 3), "red");
  EXPECT_EQ(terminal.cell(1, 1).foreground, indexedColor(1));
  EXPECT_EQ(terminal.cell(1, 1).background, indexedColor(4));
  EXPECT_TRUE(terminal.cell(2, 1).foreground.isDefault);
  EXPECT_EQ(terminal.cell(3, 5).codepoint, U'x');
  EXPECT_EQ(terminal.cursorRow(), 3);
  EXPECT_EQ(terminal.cursorColumn(), 6);
  EXPECT_GT(terminal.bytesReceived(), 0U);
}

TEST(PtyTerminalTest, AnswersCursorPositionQueryAtPrefilledPlace) {
  PtyTerminal terminal(25, 80);
  // Moves the terminal's cursor before the child exists, so the reply must carry row 7 and column
  // 12 rather than a default home position.
  terminal.feed("\x1b[7;12H");
  terminal.startFunction([] {
    const int tty = ::open("/dev/tty", O_RDWR);
    if (tty < 0) return 90;
    termios saved{};
    ::tcgetattr(tty, &saved);
    termios raw = saved;
    // The reply ends in R, not in a newline, so a canonical read would keep waiting. Echo is off
    // too, or the reply would be written back to the screen.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ::tcsetattr(tty, TCSANOW, &raw);
    if (::write(tty, "\x1b[6n", 4) != 4) return 91;
    std::string reply;
    char byte = 0;
    // Stops at the final R or after 16 bytes, so a malformed reply cannot keep the loop going.
    while (reply.size() < 16 && ::read(tty, &byte, 1) == 1) {
      reply += byte;
      if (byte == 'R') break;
    }
    ::tcsetattr(tty, TCSANOW, &saved);
    return reply == "\x1b[7;12R" ? 0 : 92;
  });
  const auto exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value());
  EXPECT_EQ(exited->code, 0) << "90: no /dev/tty, 91: write failed, 92: wrong reply";
}

TEST(PtyTerminalTest, KeysReachTheChildAndSizeIsSet) {
  PtyTerminal terminal(24, 100);
  terminal.startFunction([] {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row != 24 || size.ws_col != 100) {
      return 80;
    }
    if (::write(STDOUT_FILENO, "ready", 5) != 5) return 81;
    char key = 0;
    if (::read(STDIN_FILENO, &key, 1) != 1) return 82;
    return key == 'q' ? 0 : 83;
  });
  ASSERT_TRUE(terminal.waitForText(1, "ready"));
  // The child leaves its terminal in line mode, so its read returns once the newline arrives; the
  // one byte it takes is q.
  terminal.sendKeys("q\n");
  const auto exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value());
  EXPECT_EQ(exited->code, 0) << "80: size, 81: write, 82: read, 83: wrong key";
}

TEST(PtyTerminalTest, ReportsSignalEndAndEnvironment) {
  PtyTerminal terminal(5, 40);
  // The shell prints the variable and then sends SIGTERM to itself, so the text must survive an
  // end by signal. For such an end, code holds the signal number instead of an exit status.
  terminal.start(
      {{"sh", "-c", "printf %s \"$KOLVEX_PROBE\"; kill -TERM $$"}, {"KOLVEX_PROBE=seen"}, {}});
  const auto exited = terminal.waitForExit();
  ASSERT_TRUE(exited.has_value());
  EXPECT_TRUE(exited->signaled);
  EXPECT_EQ(exited->code, SIGTERM);
  EXPECT_EQ(terminal.cellText(1).substr(0, 4), "seen");
}

TEST(PtyTerminalTest, PumpGivesUpWhenTextNeverComes) {
  PtyTerminal terminal(5, 40);
  terminal.start({{"sh", "-c", "printf nothing-here"}, {}, {}});
  // The child prints other text and exits, so the wait has to end with false. The exit must still
  // be there to collect afterwards.
  EXPECT_FALSE(terminal.waitForText(1, "something else", milliseconds(300)));
  EXPECT_TRUE(terminal.waitForExit().has_value());
}

}  // namespace
}  // namespace kolvex::testing
