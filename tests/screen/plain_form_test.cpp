// The plain form, for an output that is not a terminal: exactly the bytes
// printed, each line end as CR LF, window operations ignored, output held
// in memory.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "screen/screen_operations.h"
#include "screen/text_screen.h"
#include "support/child_process.h"
#include "support/output_pipe.h"
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {

TEST(PlainFormTest, WritesThePrintedBytesWithLineEndsAsCrLf) {
  using Steps = std::function<void(screen::TextScreen&)>;
  const struct {
    const char* name;
    Steps steps;
    std::string bytes;
  } cases[] = {
      {"a line", [](auto& s) { screen::printText(s, "abc"), screen::endLine(s); }, "abc\r\n"},
      {"10 and 13 inside a text", [](auto& s) { screen::printText(s, "a\nb\rc"); }, "a\r\nb\r\nc"},
      {"a line in one operation", [](auto& s) { screen::printLine(s, "abc"); }, "abc\r\n"},
      {"10 and 13 inside a line in one operation", [](auto& s) { screen::printLine(s, "a\nb\r"); },
       "a\r\nb\r\n\r\n"},
      {"a line in one operation that does not fit: line end first",
       [](auto& s) {
         screen::printText(s, std::string(70, 'x')), screen::printLine(s, "yyyyyyyyyyy");
       },
       std::string(70, 'x') + "\r\nyyyyyyyyyyy\r\n"},
      {"other controls as they are", [](auto& s) { screen::printText(s, "\x07\t\x0c\x1b[2J\x1c"); },
       "\x07\t\x0c\x1b[2J\x1c"},
      {"upper half as it is", [](auto& s) { screen::printText(s, "\x9b\xb0\xff"); },
       "\x9b\xb0\xff"},
      {"fits in what is left of 80 columns",
       [](auto& s) {
         screen::printText(s, std::string(70, 'x')), screen::printText(s, "yyyyyyyyyy");
       },
       std::string(70, 'x') + "yyyyyyyyyy"},
      {"does not fit: line end first",
       [](auto& s) {
         screen::printText(s, std::string(70, 'x')), screen::printText(s, "yyyyyyyyyyy");
       },
       std::string(70, 'x') + "\r\nyyyyyyyyyyy"},
      {"long text from column 1 is not broken",
       [](auto& s) { screen::printText(s, std::string(200, 'z')); }, std::string(200, 'z')},
      {"a report line end restarts the column count",
       [](auto& s) {
         screen::printText(s, std::string(70, 'x'));
         screen::followReportLineEnd(s);
         screen::printText(s, std::string(20, 'y'));
       },
       std::string(70, 'x') + std::string(20, 'y')},
      {"screen operations write nothing",
       [](auto& s) {
         screen::clear(s);
         screen::setColors(s, 15, 4);
         screen::setWindow(s, 6, 25);
         screen::resetWindow(s);
         screen::moveCursor(s, 24, 1);
       },
       ""},
  };
  for (const auto& c : cases) {
    screen::TextScreen plain = screen::makePlainScreen(-1, -1);
    c.steps(plain);
    EXPECT_EQ(plain.plain.pending.view(), c.bytes) << c.name;
  }
}

TEST(PlainFormTest, WindowOperationsAreIgnoredWithoutChecks) {
  screen::TextScreen plain = screen::makePlainScreen(-1, -1);
  EXPECT_EQ(raisedErrorNumber([&] { screen::setWindow(plain, 0, 99); }), -1);
  EXPECT_EQ(plain.model.windowTop, 1);
  EXPECT_EQ(plain.model.windowBottom, 24);
  // Cursor placement still checks against the start-up window.
  EXPECT_EQ(raisedErrorNumber([&] { screen::moveCursor(plain, 25, 1); }), -1);
  EXPECT_EQ(raisedErrorNumber([&] { screen::moveCursor(plain, 24, 81); }),
            errors::IllegalFunctionCall);
  EXPECT_EQ(raisedErrorNumber([&] { screen::setColors(plain, 32, 0); }),
            errors::IllegalFunctionCall);
}

TEST(PlainFormTest, ClearStillClearsTheConsoleBehindTheRedirection) {
  OutputPipe console;
  screen::TextScreen plain = screen::makePlainScreen(-1, console.writeFd());
  screen::printText(plain, "before");
  screen::clear(plain);
  screen::printText(plain, "after");
  EXPECT_EQ(plain.plain.pending.view(), "beforeafter");
  EXPECT_EQ(console.readAvailable(), "\x1b[H\x1b[2J");
}

TEST(PlainFormTest, TowardsATerminalBytesItWouldActOnLeaveAsGlyphs) {
  screen::TextScreen plain = screen::makePlainScreen(-1, -1, true);
  screen::printText(plain, "\x1b[2J\x9b\x07\t\x0c\x7f\x01ok\n");
  EXPECT_EQ(plain.plain.pending.view(), "←[2J¢\x07\t♀⌂☺ok\r\n");
  plain.plain.pending.clear();
  screen::printLine(plain, "\x01ok");
  EXPECT_EQ(plain.plain.pending.view(), "☺ok\r\n");
}

// The echo hands a line over in pieces, and says whether any holds CR or
// LF: the bytes must be those of the joined line printed whole.
TEST(PlainFormTest, ALineInPiecesLeavesAsTheJoinedLine) {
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
    screen::TextScreen plain = screen::makePlainScreen(-1, -1, c.towardsTerminal);
    if (!c.before.empty()) screen::printText(plain, c.before);
    screen::printLine(plain, c.pieces, c.holdsLineBreaks);
    EXPECT_EQ(plain.plain.pending.view(), c.bytes) << c.name;
  }
}

TEST(PlainFormTest, HeldInMemoryUntilFlushedOrFull) {
  OutputPipe output;
  screen::TextScreen plain = screen::makePlainScreen(output.writeFd(), -1);
  for (int line = 0; line < 100; ++line) {
    screen::printText(plain, "a short line");
    screen::endLine(plain);
  }
  EXPECT_EQ(output.readAvailable(), "") << "a write per line would slow a long list";
  screen::flushPlain(plain.plain);
  EXPECT_EQ(output.readAvailable().size(), 1400U);
  const std::string bulk(70000, 'b');
  screen::printText(plain, bulk);
  EXPECT_EQ(output.readAvailable(), bulk) << "a full buffer leaves by itself";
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
    const auto began = std::chrono::steady_clock::now();
    screen::pause(1);
    const auto lasted = std::chrono::steady_clock::now() - began;
    screen::resetWindow();
    screen::moveCursor(24, 1);
    screen::finish();
    // 18 ticks of 65,536 / 1,193,182 s are 0.98866 s.
    const bool fullLength = lasted >= std::chrono::milliseconds(988);
    std::_Exit(!screen::outputRedirected() ? 2 : !fullLength ? 3 : 0);
  });
  EXPECT_EQ(outcome.exitStatus, 0) << "2: not seen as redirected, 3: pause cut short";
  EXPECT_EQ(outcome.output, "title\r\necho\x1b[1m\r\n");
}

}  // namespace
}  // namespace kolvex::testing
