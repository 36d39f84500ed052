// Terminals of other sizes than 80 by 25, and long mixed runs of
// operations after which the terminal must still show exactly the model.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "screen/terminal_form.h"
#include "shown_screen.h"
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {

using screen::ColorMode;

// Checks that what a terminal displays agrees with the screen model when the terminal is smaller,
// narrower or larger than 80 by 25. Each test builds a ShownScreen from a start geometry, calls
// drawing operations on its screen, and calls show() before reading the terminal's cells. Fixed
// scenarios come first, with expected rows worked out by hand. The last test instead feeds seeded
// random operations from randomOperation and relies on terminalShowsModel after every one, so its
// only expected result is the model itself.
TEST(SmallTerminalTest, KeepsStatusRowsAndNewestEchoedRowsInView) {
  const struct {
    int rows;
    // Derived from 30 echoed lines whose newest sits on the last checked row: with 20 rows, rows 6
    // to 20 hold 15 lines, so the first is 30 - 14 = 16. With 24 rows, 19 lines fit and the first
    // is 12.
    int firstShownLine;  // on terminal row 6
  } cases[] = {{24, 12}, {20, 16}, {25, 12}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(c.rows, 1, c.rows, 80));
    drawStatusAndEcho(shown.screen, 30);
    shown.show();
    // The model keeps 25 rows even on a 20-row terminal; the shortage is absorbed in what is
    // displayed, not in the model's size.
    EXPECT_EQ(shown.screen.model.rows, 25) << c.rows << " rows";
    EXPECT_EQ(shownText(shown.terminal, 1), std::string(16, ' ') + "TITLE") << c.rows;
    EXPECT_EQ(shown.terminal.cell(1, 1).background, indexedColor(1)) << c.rows;
    EXPECT_EQ(shownText(shown.terminal, 2), "input") << c.rows;
    EXPECT_EQ(shownText(shown.terminal, 4), "output") << c.rows;
    EXPECT_EQ(shown.terminal.cell(5, 77).background, indexedColor(1)) << c.rows;
    // The limit of 24 leaves row 25 out of the echo check, so the 25-row case expects the same
    // lines as the 24-row one.
    for (int row = 6; row <= std::min(c.rows, 24); ++row) {
      EXPECT_EQ(shownText(shown.terminal, row), echoedLineText(c.firstShownLine + row - 6))
          << c.rows << " rows, row " << row;
    }
    EXPECT_EQ(shownText(shown.terminal, std::min(c.rows, 24)), echoedLineText(30)) << c.rows;
    EXPECT_TRUE(terminalShowsModel(shown)) << c.rows;

    // The closing steps: the cursor ends visible on row 24 (or the last row
    // the terminal has, which shows model row 24).
    shown.screen.resetWindow();
    shown.screen.moveCursor(24, 1);
    screen::handBackTerminal(shown.screen.writer, shown.screen.model);
    shown.show();
    EXPECT_TRUE(shown.terminal.cursorVisible()) << c.rows;
    EXPECT_EQ(shown.terminal.cursorRow(), std::min(c.rows, 24)) << c.rows;
    EXPECT_EQ(shown.terminal.cursorColumn(), 1) << c.rows;
  }
}

TEST(SmallTerminalTest, TextPrintedFromTheBottomScrollsWithoutGaps) {
  for (const int rows : {24, 20, 12}) {
    ShownScreen shown(terminalStart(rows, 1, rows, 80), "\x1b[2J");
    for (int line = 1; line <= 20; ++line) {
      shown.screen.printText(echoedLineText(line));
      shown.screen.endLine();
    }
    shown.show();
    // The cursor waits on the blank bottom row; the rows above it hold the
    // newest lines in order.
    EXPECT_EQ(shownText(shown.terminal, rows), "") << rows;
    for (int row = rows - 1, line = 20; row >= 1 && line >= 1; --row, --line) {
      EXPECT_EQ(shownText(shown.terminal, row), echoedLineText(line))
          << rows << " rows, row " << row;
    }
  }
}

TEST(NarrowTerminalTest, ColumnsBeyondTheTerminalAreNotShown) {
  ShownScreen shown(terminalStart(1, 1, 25, 60));
  shown.screen.clear();
  // Fills the model's 80 columns, 20 more than the terminal has. The surplus must be dropped and
  // not wrapped, or "next" would land below row 2.
  const std::string full(80, 'w');
  shown.screen.printText(full);
  shown.screen.endLine();
  shown.screen.printText("next");
  shown.screen.endLine();
  shown.show();
  EXPECT_EQ(shown.screen.model.width, 80);
  EXPECT_EQ(shownText(shown.terminal, 1), std::string(60, 'w'));
  EXPECT_EQ(shownText(shown.terminal, 2), "next");
  // Column 80 is still a valid position, since arguments are checked against the model's width and
  // not the terminal's 60 columns; -1 means no error was raised.
  EXPECT_EQ(raisedErrorNumber([&] { shown.screen.moveCursor(3, 80); }), -1);
  EXPECT_TRUE(terminalShowsModel(shown));
}

TEST(LargeTerminalTest, KeepsItsOwnGeometryUpTo255) {
  const struct {
    int rows, columns;
    // Each dimension is capped at 255 separately from the terminal's own size, so 300 by 300
    // becomes 255 by 255 while 50 by 132 is kept.
    int modelRows, modelColumns;
  } cases[] = {{30, 100, 30, 100}, {50, 132, 50, 132}, {300, 300, 255, 255}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1, c.rows, c.columns));
    EXPECT_EQ(shown.screen.model.rows, c.modelRows);
    EXPECT_EQ(shown.screen.model.width, c.modelColumns);
    shown.screen.clear();
    EXPECT_EQ(raisedErrorNumber(
                  [&] { shown.screen.setWindow(6, static_cast<std::int16_t>(c.modelRows)); }),
              -1);
    // One row past the model is refused with error 5. In the largest case that is 256, which still
    // fits in an int16_t, so the range check sees the real number.
    EXPECT_EQ(raisedErrorNumber(
                  [&] { shown.screen.setWindow(6, static_cast<std::int16_t>(c.modelRows + 1)); }),
              5);
    const std::string full(static_cast<std::size_t>(c.modelColumns), 'L');
    // Prints more lines than the window from row 6 has rows (30 into 25 in the first case), so it
    // must scroll. A line of exactly full width followed by endLine may advance one row only; a
    // second advance would leave row modelRows - 1 blank.
    for (int line = 0; line < c.modelRows; ++line) {
      shown.screen.printText(full);
      shown.screen.endLine();
    }
    shown.show();
    EXPECT_EQ(shownText(shown.terminal, c.modelRows - 1), full) << c.rows;
    EXPECT_EQ(shownText(shown.terminal, c.modelRows), "") << c.rows;
    EXPECT_TRUE(terminalShowsModel(shown)) << c.rows;
  }
}

// One random operation with valid arguments; returns what it was.
std::string randomOperation(screen::TerminalForm& screen, std::mt19937& random) {
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  screen::ScreenModel& model = screen.model;
  // The bands below split 0 to 99 into weights: 45 in 100 operations print text, 15 end a line,
  // and the last 4 hand back and repaint.
  const int kind = pick(0, 99);
  if (kind < 45) {
    std::string text;
    const int length = pick(0, 130);
    for (int i = 0; i < length; ++i) {
      const int sort = pick(0, 99);
      if (sort < 80) {
        text += static_cast<char>(pick(32, 126));
      } else if (sort < 93) {
        static const char controls[] = {7, 9, 9, 10, 11, 13, 28, 29, 30, 31};
        // The array has no terminator, so sizeof minus 1 is the last index, 9. Listing 9 twice
        // makes it twice as likely as the other controls.
        text += controls[pick(0, sizeof controls - 1)];
      } else if (sort < 94) {
        text += '\x0c';
      } else {
        text += static_cast<char>(pick(128, 255));
      }
    }
    screen.printText(text);
    return "printText of " + std::to_string(text.size()) + " bytes";
  }
  if (kind < 60) {
    screen.endLine();
    return "endLine";
  }
  if (kind < 70) {
    const int foreground = pick(0, 31);
    const int background = pick(0, 15);
    screen.setColors(static_cast<std::int16_t>(foreground), static_cast<std::int16_t>(background));
    return "setColors " + std::to_string(foreground) + "," + std::to_string(background);
  }
  if (kind < 76) {
    const int top = pick(1, model.rows);
    // Drawing the bottom from top upward keeps the window from being inverted, and still allows
    // one of a single row.
    const int bottom = pick(top, model.rows);
    screen.setWindow(static_cast<std::int16_t>(top), static_cast<std::int16_t>(bottom));
    return "setWindow " + std::to_string(top) + "," + std::to_string(bottom);
  }
  if (kind < 79) {
    screen.resetWindow();
    return "resetWindow";
  }
  if (kind < 89) {
    // The extra value past the window stands for the model's last row, which is valid even outside
    // the window. With window 5 to 10 of 25 rows, a draw of 11 becomes 25.
    int row = pick(model.windowTop, model.windowBottom + 1);
    if (row > model.windowBottom) row = model.rows;
    const int column = pick(1, model.width);
    screen.moveCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    return "moveCursor " + std::to_string(row) + "," + std::to_string(column);
  }
  if (kind < 91) {
    screen.clear();
    return "clear";
  }
  if (kind < 93) {
    screen.followReportLineEnd();
    return "followReportLineEnd";
  }
  if (kind < 96) {
    // A report's text: words, line ends, and now and then an odd byte.
    std::string text;
    const int length = pick(0, 100);
    for (int i = 0; i < length; ++i) {
      const int sort = pick(0, 99);
      if (sort < 85) {
        text += static_cast<char>(pick(32, 126));
      } else if (sort < 93) {
        // One draw adds two bytes here, so the text can be longer than length; the description
        // therefore reports text.size().
        text += "\r\n";
      } else if (sort < 95) {
        text += '\r';
      } else if (sort < 97) {
        text += '\n';
      } else {
        text += static_cast<char>(pick(128, 255));
      }
    }
    screen.writeReportText(text);
    return "writeReportText of " + std::to_string(text.size()) + " bytes";
  }
  // The job stopped and continued: handed back, then repainted.
  screen::handBackTerminal(screen.writer, model);
  // Passes the writer's current rows and columns back in, so the size stays the same and the
  // repaint must restore the same picture.
  screen::resizeTerminal(screen.writer, screen.writer.rows, screen.writer.columns, model.rows);
  screen::repaintAll(screen.writer, model);
  return "hand back and repaint";
}

TEST(TerminalFollowsModelTest, LongMixedRunsLeaveTheTerminalShowingTheModel) {
  const struct {
    const char* name;
    int rows, columns;
    ColorMode mode;
    bool backgroundErase;
  } cases[] = {
      {"80x25", 25, 80, ColorMode::Palette16, true},
      {"80x24", 24, 80, ColorMode::Palette16, true},
      {"60x20", 20, 60, ColorMode::Palette16, true},
      {"40x10", 10, 40, ColorMode::Palette16, true},
      {"100x30 true colour", 30, 100, ColorMode::TrueColor, true},
      {"80x25 without background erase", 25, 80, ColorMode::Palette16, false},
      {"80x24 without background erase", 24, 80, ColorMode::TrueColor, false},
  };
  for (const auto& c : cases) {
    screen::TerminalStart start = terminalStart(c.rows, 1, c.rows, c.columns);
    start.colorMode = c.mode;
    start.backgroundErase = c.backgroundErase;
    ShownScreen shown(start);
    // The fixed seed makes a failing step repeatable with the same standard library. Every case
    // restarts from it, but draws depend on the model's size, so the sequences can differ between
    // cases. Adding or removing a pick shifts all later operations.
    std::mt19937 random(20260101);
    shown.screen.clear();
    for (int step = 0; step < 600; ++step) {
      const std::string operation = randomOperation(shown.screen, random);
      // Showing and comparing after every step, not just at the end, makes the reported step the
      // first one where terminal and model part, before later output can cover the difference.
      shown.show();
      const ::testing::AssertionResult same = terminalShowsModel(shown);
      ASSERT_TRUE(same) << c.name << ", after step " << step << ": " << operation;
    }
    if (!c.backgroundErase) {
      // Every blank was written out, none left to the terminal's erase.
      for (int row = 1; row <= c.rows; ++row) {
        for (int column = 1; column <= std::min(c.columns, 80); ++column) {
          ASSERT_NE(shown.terminal.cell(row, column).codepoint, 0U)
              << c.name << ", row " << row << ", column " << column;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kolvex::testing
