// The plain form, for an output that is not a terminal: exactly the bytes
// printed, each line end as CR LF, window operations ignored, output
// buffered in memory.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "screen/plain_form.h"
#include "screen/text_screen.h"
#include "support/child_process.h"
#include "support/output_pipe.h"
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {

// Each case runs its steps on a fresh form and compares the bytes still pending in memory, so
// nothing has to reach a descriptor. The cases cover two rules: how CR and LF are turned into CR
// LF, and when a line end goes in first because a text would pass column 80. With 70 columns used,
// 10 more characters fill the row exactly and stay on it, while 11 get CR LF in front. A text
// starting in column 1 is left whole even at 200 characters, as a line end would gain it no room.
TEST(PlainFormTest, WritesThePrintedBytesWithLineEndsAsCrLf) {
  using Steps = std::function<void(screen::PlainForm&)>;
  const struct {
    const char* name;
    Steps steps;
    std::string bytes;
  } cases[] = {
      {"a line", [](auto& s) { s.printText("abc"), s.endLine(); }, "abc\r\n"},
      {"10 and 13 inside a text", [](auto& s) { s.printText("a\nb\rc"); }, "a\r\nb\r\nc"},
      {"a line in one operation", [](auto& s) { s.printLine("abc"); }, "abc\r\n"},
      {"10 and 13 inside a line in one operation", [](auto& s) { s.printLine("a\nb\r"); },
       "a\r\nb\r\n\r\n"},
      {"a line in one operation that does not fit: line end first",
       [](auto& s) { s.printText(std::string(70, 'x')), s.printLine("yyyyyyyyyyy"); },
       std::string(70, 'x') + "\r\nyyyyyyyyyyy\r\n"},
      {"other controls as they are", [](auto& s) { s.printText("\x07\t\x0c\x1b[2J\x1c"); },
       "\x07\t\x0c\x1b[2J\x1c"},
      {"upper half as it is", [](auto& s) { s.printText("\x9b\xb0\xff"); }, "\x9b\xb0\xff"},
      {"fits in what is left of 80 columns",
       [](auto& s) { s.printText(std::string(70, 'x')), s.printText("yyyyyyyyyy"); },
       std::string(70, 'x') + "yyyyyyyyyy"},
      {"does not fit: line end first",
       [](auto& s) { s.printText(std::string(70, 'x')), s.printText("yyyyyyyyyyy"); },
       std::string(70, 'x') + "\r\nyyyyyyyyyyy"},
      {"long text from column 1 is not broken", [](auto& s) { s.printText(std::string(200, 'z')); },
       std::string(200, 'z')},
      {"a report line end restarts the column count",
       [](auto& s) {
         // 70 and 20 columns make 90, so without the restart a CR LF would come before the second
         // text. The call itself adds no bytes; it only resets the count.
         s.printText(std::string(70, 'x'));
         s.followReportLineEnd();
         s.printText(std::string(20, 'y'));
       },
       std::string(70, 'x') + std::string(20, 'y')},
      {"screen operations write nothing",
       [](auto& s) {
         // This clear runs with a null callback, so the form has to accept having no console to
         // clear.
         s.clear();
         s.setColors(15, 4);
         s.setWindow(6, 25);
         s.resetWindow();
         s.moveCursor(24, 1);
       },
       ""},
  };
  for (const auto& c : cases) {
    // A new form for each case starts the column count at 1 again; text left over from an earlier
    // case would shift where the next one breaks.
    screen::PlainForm plain(-1, nullptr);
    c.steps(plain);
    EXPECT_EQ(plain.output.pending.view(), c.bytes) << c.name;
  }
}

TEST(PlainFormTest, WindowOperationsAreIgnoredWithoutChecks) {
  screen::PlainForm plain(-1, nullptr);
  // -1 stands for no error raised. The window fields below must also keep their start-up values,
  // so the bad rows are neither reported nor stored.
  EXPECT_EQ(raisedErrorNumber([&] { plain.setWindow(0, 99); }), -1);
  EXPECT_EQ(plain.model.windowTop, 1);
  EXPECT_EQ(plain.model.windowBottom, 24);
  // Cursor placement still checks against the start-up window.
  EXPECT_EQ(raisedErrorNumber([&] { plain.moveCursor(25, 1); }), -1);
  EXPECT_EQ(raisedErrorNumber([&] { plain.moveCursor(24, 81); }), errors::IllegalFunctionCall);
  // Colours write nothing here, yet their range is still checked, so a program's mistake raises
  // the same error when its output is redirected.
  EXPECT_EQ(raisedErrorNumber([&] { plain.setColors(32, 0); }), errors::IllegalFunctionCall);
}

// At namespace scope because the callback below captures nothing and can count only in a variable
// that outlives the call.
int consoleClears = 0;

TEST(PlainFormTest, ClearStillClearsTheConsoleBehindTheRedirection) {
  // Reset here so that the count also holds when the test is repeated in one process.
  consoleClears = 0;
  screen::PlainForm plain(-1, [] { ++consoleClears; });
  plain.printText("before");
  plain.clear();
  plain.printText("after");
  EXPECT_EQ(plain.output.pending.view(), "beforeafter");
  EXPECT_EQ(consoleClears, 1);
}

// The same bytes that pass unchanged into a file become UTF-8 glyphs here, so ESC [2J is shown
// instead of clearing the screen. BEL and tab still pass as they are, and LF still becomes CR LF.
TEST(PlainFormTest, TowardsATerminalBytesItWouldActOnLeaveAsGlyphs) {
  screen::PlainForm plain(-1, nullptr, true);
  plain.printText("\x1b[2J\x9b\x07\t\x0c\x7f\x01ok\n");
  EXPECT_EQ(plain.output.pending.view(), "←[2J¢\x07\t♀⌂☺ok\r\n");
  // Emptied so that the second check sees only what printLine adds, which must turn bytes into
  // glyphs as printText does.
  plain.output.pending.clear();
  plain.printLine("\x01ok");
  EXPECT_EQ(plain.output.pending.view(), "☺ok\r\n");
}

// The echo hands a line over in pieces, and says whether any holds CR or
// LF: the bytes must be those of the joined line printed whole.
TEST(PlainFormTest, ALineInPiecesLeavesAsTheJoinedLine) {
  // holdsLineBreaks is the caller's word about the pieces, so it must be true as soon as one of
  // them has a CR or LF. In that case "A\n\r" and "B\n" give A, two line ends, B, one line end,
  // and then the line's own.
  struct Case {
    const char* name;
    bool towardsTerminal;
    std::string before;
    std::vector<std::string_view> pieces;
    bool holdsLineBreaks;
    std::string bytes;
  };
  const Case cases[] = {
      {"pieces joined",
       false,
       "",
       {"NAME.ZIP  ", "  ", "a description"},
       false,
       "NAME.ZIP    a description\r\n"},
      {"one piece", false, "", {"   continued"}, false, "   continued\r\n"},
      {"LF and CR in the pieces", false, "", {"A\n\r", "B\n"}, true, "A\r\n\r\nB\r\n\r\n"},
      {"a line end first when the line does not fit behind the text",
       false,
       std::string(79, 'x'),
       {"ab", "cd"},
       false,
       std::string(79, 'x') + "\r\nabcd\r\n"},
      {"towards a terminal, glyphs", true, "", {"\x01", "ok"}, false, "☺ok\r\n"},
  };
  for (const Case& c : cases) {
    screen::PlainForm plain(-1, nullptr, c.towardsTerminal);
    if (!c.before.empty()) plain.printText(c.before);
    // The fit is judged once, before the first piece: after 79 columns the four characters of "ab"
    // and "cd" get one CR LF in front and none between them.
    plain.printLine(LinePieces(c.pieces), c.holdsLineBreaks);
    EXPECT_EQ(plain.output.pending.view(), c.bytes) << c.name;
  }
}

TEST(PlainFormTest, BufferedInMemoryUntilFlushedOrFull) {
  OutputPipe output;
  screen::PlainForm plain(output.writeFd(), nullptr);
  // 12 characters and CR LF make 14 bytes a line, hence the 1400 after the flush.
  for (int line = 0; line < 100; ++line) {
    plain.printText("a short line");
    plain.endLine();
  }
  EXPECT_EQ(output.readAvailable(), "") << "a write per line would slow a long list";
  plain.flush();
  EXPECT_EQ(output.readAvailable().size(), 1400U);
  const std::string bulk(70000, 'b');
  // The last line ended, so the bulk starts in column 1 and gets no CR LF in front. All 70000
  // bytes must arrive without a flush, with no tail left behind in the buffer.
  plain.printText(bulk);
  EXPECT_EQ(output.readAvailable(), bulk) << "a full buffer leaves by itself";
}

// After every operation the console asks for a flush when due: a terminal
// that takes no control sequences is shown the first change at once, while
// a file or a pipe waits for a full buffer.
TEST(PlainFormTest, OnlyTowardsATerminalIsTheFirstChangeDue) {
  const struct {
    const char* name;
    bool towardsTerminal;
    std::string sent;
  } cases[] = {
      {"towards a terminal", true, "shown\r\n"},
      {"into a file or a pipe", false, ""},
  };
  for (const auto& c : cases) {
    OutputPipe output;
    // Each case needs its own form and pipe, since only a form's first change is expected to be
    // due at once.
    screen::PlainForm plain(output.writeFd(), nullptr, c.towardsTerminal);
    plain.printLine("shown");
    plain.flushIfDue();
    EXPECT_EQ(output.readAvailable(), c.sent) << c.name;
  }
}

// The public operations in a child whose output is a pipe and which has no
// controlling terminal at all.
TEST(PlainFormTest, RedirectedRunWithoutTerminalWritesPlainLinesAndPausesFully) {
  const ChildOutcome outcome = runInChild([] {
    screen::start();
    screen::clear();
    screen::setColors(15, 4);
    screen::printLine("title");
    screen::setWindow(6, 25);
    screen::printLine("echo\x1b[1m");
    // The steady clock is not moved by changes to the system time, which could make the pause look
    // shorter or longer.
    const auto began = std::chrono::steady_clock::now();
    screen::pause(1);
    const auto lasted = std::chrono::steady_clock::now() - began;
    screen::resetWindow();
    screen::moveCursor(24, 1);
    screen::releaseTerminal();
    // 18 ticks of 65,536 / 1,193,182 s are 0.98866 s.
    const bool fullLength = lasted >= std::chrono::milliseconds(988);
    // _Exit runs no destructors or exit handlers, so the printed lines must have left the buffer
    // before this point. The checks run inside the child, and its exit status carries the result
    // to the parent.
    std::_Exit(!screen::outputRedirected() ? 2 : !fullLength ? 3 : 0);
  });
  EXPECT_EQ(outcome.exitStatus, 0) << "2: not seen as redirected, 3: pause cut short";
  EXPECT_EQ(outcome.output, "title\r\necho\x1b[1m\r\n");
}

}  // namespace
}  // namespace kolvex::testing
