// The terminal form of the screen, checked on what libvterm shows
// after it has been fed the writer's bytes.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "screen/terminal_form.h"
#include "shown_screen.h"
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {

using screen::ColorMode;

// "0123456789" repeated to the length.
std::string digits(std::size_t length) {
  // Column c of a full row holds the digit (c - 1) % 10, so column 80 shows 9 and each wrapped row
  // begins again with 0.
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

std::string lineText(int number) {
  return "line " + std::to_string(number);
}

// Exactly 80 characters take one row, because the wrap waits for another glyph and the line end
// uses the same row up. With 81 characters the text takes rows 1 and 2, "next" stands on row 3,
// and the cursor ends on row 4, which is rowsTaken + 2.
TEST(WrapTest, LongLinesWrapCharacterByCharacter) {
  const struct {
    std::size_t length;
    int rowsTaken;
  } cases[] = {{0, 1}, {1, 1}, {79, 1}, {80, 1}, {81, 2}, {160, 2}, {161, 3}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.clear();
    const std::string text = digits(c.length);
    shown.screen.printText(text);
    shown.screen.endLine();
    shown.screen.printText("next");
    shown.screen.endLine();
    shown.show();
    for (int row = 1; row <= c.rowsTaken; ++row) {
      const std::size_t from = static_cast<std::size_t>(row - 1) * 80;
      // substr throws when its start lies past the end of the text, hence the lower of the two.
      EXPECT_EQ(shownText(shown.terminal, row), text.substr(std::min(from, text.size()), 80))
          << "length " << c.length << ", row " << row;
    }
    EXPECT_EQ(shownText(shown.terminal, c.rowsTaken + 1), "next") << "length " << c.length;
    EXPECT_EQ(shown.screen.model.cursorRow, c.rowsTaken + 2) << "length " << c.length;
    EXPECT_EQ(shown.screen.model.cursorColumn, 1);
    EXPECT_TRUE(terminalShowsModel(shown));
  }
}

// Column 81 stands for a full row whose wrap has not happened yet. The x then lands on row 4,
// column 1, while the 9 in the last column of row 3 stays.
TEST(WrapTest, FullRowLeavesWrapPendingUntilTheNextGlyph) {
  ShownScreen shown(terminalStart(3, 1));
  shown.screen.printText(digits(80));
  EXPECT_EQ(shown.screen.model.cursorRow, 3);
  EXPECT_EQ(shown.screen.model.cursorColumn, 81);
  shown.screen.printText("");
  EXPECT_EQ(shown.screen.model.cursorColumn, 81) << "an empty text fits anywhere";
  shown.screen.printText("x");
  shown.show();
  EXPECT_EQ(shown.terminal.cell(4, 1).codepoint, U'x');
  EXPECT_EQ(shown.terminal.cell(3, 80).codepoint, U'9');
  EXPECT_EQ(shown.screen.model.cursorRow, 4);
  EXPECT_EQ(shown.screen.model.cursorColumn, 2);
}

// From column 70 there are 11 columns left, so 11 characters stay and 12 start on the next row. A
// text of 200 fits no row, but from column 1 it stays where it is and wraps.
TEST(FitRuleTest, TextLongerThanTheRestOfTheRowStartsOnTheNext) {
  const struct {
    int startColumn;
    std::size_t length;
    bool startsOnNextRow;
  } cases[] = {{70, 11, false}, {70, 12, true}, {1, 200, false}, {80, 1, false}, {80, 2, true}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.moveCursor(10, static_cast<std::int16_t>(c.startColumn));
    shown.screen.printText(std::string(c.length, 'f'));
    shown.show();
    const int row = c.startsOnNextRow ? 11 : 10;
    const int column = c.startsOnNextRow ? 1 : c.startColumn;
    EXPECT_EQ(shown.terminal.cell(row, column).codepoint, U'f')
        << "from column " << c.startColumn << ", length " << c.length;
    // The start cell must stay free of the letter when the text moves down, which rules out a text
    // split over both rows.
    EXPECT_EQ(shown.terminal.cell(10, c.startColumn).codepoint == U'f', !c.startsOnNextRow);
  }
}

TEST(EchoWindowTest, WindowScrollsAloneAndFreedRowTakesCurrentColours) {
  ShownScreen shown(terminalStart(1, 1), numberedRows(25, 1, 1));
  shown.screen.clear();
  for (int row = 1; row <= 5; ++row) {
    shown.screen.printText("row " + std::to_string(row));
    shown.screen.endLine();
  }
  shown.screen.setWindow(6, 25);
  for (int line = 1; line <= 25; ++line) {
    shown.screen.printText(lineText(line));
    shown.screen.endLine();
  }
  shown.screen.setColors(15, 4);
  shown.screen.endLine();
  shown.show();
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(shownText(shown.terminal, row), "row " + std::to_string(row));
  }
  for (int row = 6; row <= 23; ++row) {
    EXPECT_EQ(shownText(shown.terminal, row), lineText(row + 2)) << "row " << row;
  }
  EXPECT_EQ(shownText(shown.terminal, 24), "");
  // Row 24 was freed by an earlier scroll, while the colours were still light grey on black, and
  // moved up with its background. The red belongs to the row freed last.
  EXPECT_EQ(shown.terminal.cell(24, 1).background, expectedBackground(0, ColorMode::Palette16));
  EXPECT_EQ(shownText(shown.terminal, 25), "");
  for (const int column : {1, 40, 80}) {
    EXPECT_EQ(shown.terminal.cell(25, column).background, indexedColor(1)) << column;
  }
  EXPECT_EQ(shown.screen.model.cursorRow, 25);
  EXPECT_TRUE(terminalShowsModel(shown));
}

TEST(StartWindowTest, ScrollsRowsAboveTheLastAndLeavesItAlone) {
  // The extra erase empties row 24, where the cursor stands, so that "a" is not mixed with the
  // prefilled text. The start window is rows 1 to 24, and each of the two line ends scrolls it
  // once, which brings "row 3" to the top.
  ShownScreen shown(terminalStart(24, 1), numberedRows(25, 24, 1) + "\x1b[2K");
  shown.screen.printText("a");
  shown.screen.endLine();
  shown.screen.printText("b");
  shown.screen.endLine();
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 1), "row 3");
  EXPECT_EQ(shownText(shown.terminal, 21), "row 23");
  EXPECT_EQ(shownText(shown.terminal, 22), "a");
  EXPECT_EQ(shownText(shown.terminal, 23), "b");
  EXPECT_EQ(shownText(shown.terminal, 24), "");
  EXPECT_EQ(shownText(shown.terminal, 25), "row 25");

  // A line end on the last row, outside the window, scrolls the window and
  // lands on its bottom row.
  shown.screen.moveCursor(25, 1);
  shown.screen.endLine();
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 22), "b");
  EXPECT_EQ(shownText(shown.terminal, 25), "row 25");
  EXPECT_EQ(shown.screen.model.cursorRow, 24);
}

// Resetting widens the window from rows 1-24 to the whole screen and puts the cursor at home. The
// same line end on row 25 that spares the last row under the start window now moves it up to row
// 24.
TEST(StartWindowTest, AfterResetWindowTheLastRowScrollsToo) {
  ShownScreen shown(terminalStart(1, 1), numberedRows(25, 1, 1));
  shown.screen.resetWindow();
  EXPECT_EQ(shown.screen.model.cursorRow, 1);
  EXPECT_EQ(shown.screen.model.cursorColumn, 1);
  shown.screen.moveCursor(25, 1);
  shown.screen.endLine();
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 1), "row 2");
  EXPECT_EQ(shownText(shown.terminal, 24), "row 25");
  EXPECT_EQ(shownText(shown.terminal, 25), "");
}

// A start on row 25 lies below the start window. The model says row 24 from the beginning, while
// the terminal is scrolled once by the first operation, even by one that draws nothing. Row 25
// keeps its text, and the column stays 7.
TEST(PendingScrollTest, CursorOnLastRowAtStartScrollsOnceBeforeTheFirstChange) {
  const struct {
    const char* name;
    std::function<void(screen::TerminalForm&)> firstOperation;
  } cases[] = {
      {"setColors", [](screen::TerminalForm& s) { s.setColors(7, 0, std::nullopt); }},
      {"moveCursor", [](screen::TerminalForm& s) { s.moveCursor(24, 1); }},
      {"printText of nothing", [](screen::TerminalForm& s) { s.printText(""); }},
  };
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(25, 7), numberedRows(25, 25, 7));
    EXPECT_EQ(shown.screen.model.cursorRow, 24) << c.name;
    EXPECT_EQ(shown.screen.model.cursorColumn, 7) << c.name;
    c.firstOperation(shown.screen);
    shown.show();
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(shownText(shown.terminal, row), "row " + std::to_string(row + 1)) << c.name;
    }
    EXPECT_EQ(shownText(shown.terminal, 24), "") << c.name;
    EXPECT_EQ(shownText(shown.terminal, 25), "row 25") << c.name;
  }
}

// Two scrolls happen: the one owed from the start frees row 24 for "hello", and the line end after
// it moves "hello" to 23. The prefilled "row 24" therefore ends on row 22.
TEST(PendingScrollTest, FirstLineGoesBelowTheMovedRows) {
  ShownScreen shown(terminalStart(25, 1), numberedRows(25, 25, 1));
  shown.screen.printText("hello");
  shown.screen.endLine();
  shown.screen.printText("more");
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 22), "row 24");
  EXPECT_EQ(shownText(shown.terminal, 23), "hello");
  EXPECT_EQ(shownText(shown.terminal, 24), "more");
  EXPECT_EQ(shownText(shown.terminal, 25), "row 25");
}

TEST(PendingScrollTest, NoScrollWhenTheCursorIsHigher) {
  ShownScreen shown(terminalStart(10, 1), numberedRows(25, 10, 1));
  shown.screen.printText("here");
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 9), "row 9");
  // "here" covers the first four characters of "row 10", so its digits remain.
  EXPECT_EQ(shownText(shown.terminal, 10), "here10") << "printing does not erase the rest";
  EXPECT_EQ(shownText(shown.terminal, 11), "row 11");
}

// Stops stand at columns 1, 9, 17 and so on up to 73, and the last tab of a row ends at 81, the
// pending wrap, instead of going on to the next row. From 75 the next stop is 81, so six blanks
// are written.
TEST(TabTest, BlanksToTheNextStopAsGlyphs) {
  const struct {
    int startColumn;
    int endColumn;
  } cases[] = {{1, 9}, {8, 9}, {9, 17}, {72, 73}, {73, 81}, {75, 81}, {80, 81}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.setColors(0, 2, std::nullopt);
    shown.screen.moveCursor(3, static_cast<std::int16_t>(c.startColumn));
    shown.screen.printText("\t");
    shown.show();
    EXPECT_EQ(shown.screen.model.cursorRow, 3) << "from " << c.startColumn;
    EXPECT_EQ(shown.screen.model.cursorColumn, c.endColumn) << "from " << c.startColumn;
    for (int column = c.startColumn; column < c.endColumn; ++column) {
      const TerminalCell cell = shown.terminal.cell(3, column);
      EXPECT_EQ(cell.codepoint, U' ') << "column " << column;
      EXPECT_EQ(cell.background, indexedColor(2)) << "column " << column;
    }
    // Column 1 is green exactly when the tab began there; moving the cursor to a later column must
    // not paint the cells before it.
    EXPECT_NE(shown.terminal.cell(3, 1).background == indexedColor(2), c.startColumn > 1);
  }
}

TEST(TabTest, TabAtColumn75LeavesWrapPendingForTheNextGlyph) {
  ShownScreen shown(terminalStart(1, 1));
  shown.screen.clear();
  shown.screen.moveCursor(3, 75);
  // Three characters fit in the six columns from 75 on, so the fit rule leaves the text in place.
  // The first tab fills the row to column 81, X wraps to row 4, column 1, and the second tab runs
  // from column 2 to 9.
  shown.screen.printText("\tX\t");
  shown.show();
  EXPECT_EQ(shown.terminal.cell(4, 1).codepoint, U'X');
  EXPECT_EQ(shown.screen.model.cursorRow, 4);
  EXPECT_EQ(shown.screen.model.cursorColumn, 9);
  EXPECT_TRUE(terminalShowsModel(shown));
}

TEST(TabTest, TabWithWrapPendingStartsTheNextRow) {
  ShownScreen shown(terminalStart(1, 1));
  shown.screen.moveCursor(3, 1);
  // The 80 digits leave the wrap pending, so the tab first goes to row 4 and writes its eight
  // blanks there; the star follows in column 9.
  shown.screen.printText(digits(80) + "\t*");
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 4), "        *");
}

TEST(FormFeedTest, ClearsTheWindowMidTextAndGoesOnAtItsTop) {
  ShownScreen shown(terminalStart(1, 1), numberedRows(25, 1, 1));
  shown.screen.setWindow(6, 25);
  shown.screen.printText("before");
  shown.screen.endLine();
  // The literal is split because a hex escape takes in every hex digit that follows, and d, e and
  // f are such digits.
  shown.screen.printText(
      "abc\x0c"
      "def");
  shown.show();
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(shownText(shown.terminal, row), "row " + std::to_string(row));
  }
  EXPECT_EQ(shownText(shown.terminal, 6), "def");
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(shownText(shown.terminal, row), "") << row;
  EXPECT_EQ(shown.screen.model.cursorRow, 6);
  EXPECT_EQ(shown.screen.model.cursorColumn, 4);
}

// Row 25 is blanked along with the window even when the window ends higher, as with rows 3 to 10.
// The cursor goes to the window's top row. Background 1 is PC blue, which the terminal knows as
// colour 4.
TEST(ClearTest, BlanksWindowAndLastRowInCurrentColours) {
  const struct {
    std::int16_t top, bottom;  // 0: the start-up window
    int firstBlank, lastBlank;
  } cases[] = {{0, 0, 1, 25}, {6, 25, 6, 25}, {3, 10, 3, 10}, {1, 25, 1, 25}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1), numberedRows(25, 1, 1));
    if (c.top != 0) shown.screen.setWindow(c.top, c.bottom);
    shown.screen.setColors(14, 1, std::nullopt);
    shown.screen.clear();
    shown.show();
    for (int row = 1; row <= 25; ++row) {
      const bool blanked = (row >= c.firstBlank && row <= c.lastBlank) || row == 25;
      EXPECT_EQ(shownText(shown.terminal, row), blanked ? "" : "row " + std::to_string(row))
          << "window from " << c.top << ", row " << row;
      if (blanked) {
        EXPECT_EQ(shown.terminal.cell(row, 80).background, indexedColor(4)) << row;
      }
    }
    EXPECT_EQ(shown.screen.model.cursorRow, c.firstBlank);
    EXPECT_EQ(shown.screen.model.cursorColumn, 1);
  }
}

// Left and right cross row ends, but stop at the window's corners; up and down stop at its edges.
// With the cursor on row 25 below a window of rows 1 to 24, up and down leave it where it is.
TEST(CursorControlTest, CodesMoveTheCursorWithinTheWindow) {
  const struct {
    const char* name;
    std::int16_t top, bottom;
    int row, column;
    const char* code;
    int wantRow, wantColumn;
  } cases[] = {
      {"right", 6, 25, 10, 5, "\x1c", 10, 6},
      {"right from last column", 6, 25, 10, 80, "\x1c", 11, 1},
      {"right on bottom row", 6, 25, 25, 80, "\x1c", 25, 80},
      {"left", 6, 25, 10, 5, "\x1d", 10, 4},
      {"left from column 1", 6, 25, 10, 1, "\x1d", 9, 80},
      {"left on top row", 6, 25, 6, 1, "\x1d", 6, 1},
      {"up", 6, 25, 10, 5, "\x1e", 9, 5},
      {"up on top row", 6, 25, 6, 5, "\x1e", 6, 5},
      {"down", 6, 25, 10, 5, "\x1f", 11, 5},
      {"down on bottom row", 6, 25, 25, 5, "\x1f", 25, 5},
      {"home of window", 6, 25, 10, 5, "\x0b", 6, 1},
      {"down below the window", 1, 24, 25, 5, "\x1f", 25, 5},
      {"up below the window", 1, 24, 25, 5, "\x1e", 25, 5},
  };
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.setWindow(c.top, c.bottom);
    // Has to follow setWindow, because the position is checked against the window in force; row 25
    // is accepted even where the window ends at 24.
    shown.screen.moveCursor(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.column));
    // Apart: the fit rule would count the code and the marker together.
    shown.screen.printText(c.code);
    shown.screen.printText("*");
    shown.show();
    EXPECT_EQ(shown.terminal.cell(c.wantRow, c.wantColumn).codepoint, U'*') << c.name;
    EXPECT_EQ(shown.screen.model.cursorRow, c.wantRow) << c.name;
    // The star moves the cursor one column on, which for a star in column 80 means 81, the pending
    // wrap.
    EXPECT_EQ(shown.screen.model.cursorColumn, c.wantColumn + 1) << c.name;
  }
}

// With the wrap pending the cursor is at column 81. Right completes the wrap to the start of row
// 11, and left steps back onto column 80. Up and down change the row and keep the wrap pending.
TEST(CursorControlTest, MovesOutOfAPendingWrap) {
  const struct {
    const char* code;
    int wantRow, wantColumn;
  } cases[] = {{"\x1c", 11, 1}, {"\x1d", 10, 80}, {"\x1e", 9, 81}, {"\x1f", 11, 81}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.setWindow(6, 25);
    // One text from column 1: the fit rule would end a line before a
    // text printed while the wrap is pending.
    shown.screen.moveCursor(10, 1);
    shown.screen.printText(digits(80) + c.code);
    EXPECT_EQ(shown.screen.model.cursorRow, c.wantRow);
    EXPECT_EQ(shown.screen.model.cursorColumn, c.wantColumn);
  }
}

TEST(BellTest, RingsWithoutWritingOrMoving) {
  ShownScreen shown(terminalStart(1, 1));
  // Split because b is a hex digit and would otherwise become part of the escape.
  shown.screen.printText(
      "a\x07"
      "b");
  shown.show();
  EXPECT_EQ(shown.terminal.bellCount(), 1);
  EXPECT_EQ(shownText(shown.terminal, 1), "ab");
}

TEST(HostileTextTest, ControlSequencesShowAsGlyphsAndChangeNothingElse) {
  // The explicit length of 38 counts the raw bytes of the first part. It mixes ESC sequences with
  // the bytes 9B, 9D, 9C and 90, which 8-bit terminals take as control codes. The NUL is added
  // apart and must show as a blank.
  const std::string hostile = std::string(
                                  "\x1b[2J\x1b]0;pwned\x07\x1b]52;c;aGk=\x1b\\\x9b"
                                  "31m\x9d"
                                  "0;t\x9c\x90q",
                                  38) +
                              std::string(1, '\0') + "\x1b[31mend";
  const std::string expected = "←[2J←]0;pwned←]52;c;aGk=←\\¢31m¥0;t£Éq ←[31mend";
  ShownScreen shown(terminalStart(10, 1), numberedRows(25, 10, 1) + "\x1b[2K");
  shown.screen.printText(hostile);
  shown.screen.endLine();
  shown.screen.printText("after");
  shown.show();
  EXPECT_EQ(shownText(shown.terminal, 10), expected);
  EXPECT_EQ(shown.terminal.title(), "");
  // The one BEL byte rings, as it does in ordinary text, and takes no cell. That is why the 47
  // bytes fill 46 columns.
  EXPECT_EQ(shown.terminal.bellCount(), 1);
  for (const int row : {1, 9, 12, 25}) {
    EXPECT_EQ(shownText(shown.terminal, row), "row " + std::to_string(row)) << row;
  }
  // "after" covers five of the six characters of the prefilled "row 11".
  EXPECT_EQ(shownText(shown.terminal, 11), "after1");
  for (int column = 1; column <= 46; ++column) {
    EXPECT_EQ(shown.terminal.cell(10, column).foreground,
              expectedForeground(7, ColorMode::Palette16))
        << column;
  }
}

// Each of the 16 foregrounds gets the background 15 - color, so bright backgrounds come up too and
// must show as their dark counterparts. Column 17 then holds the blinking cell.
TEST(ColourTest, PcColoursOnTheTerminalPalette) {
  for (const ColorMode mode : {ColorMode::Palette16, ColorMode::TrueColor}) {
    screen::TerminalStart start = terminalStart(1, 1);
    start.colorMode = mode;
    ShownScreen shown(start);
    for (std::int16_t color = 0; color < 16; ++color) {
      shown.screen.setColors(color, static_cast<std::int16_t>(15 - color), std::nullopt);
      shown.screen.printText("x");
    }
    shown.screen.setColors(20, 9, std::nullopt);
    shown.screen.printText("b");
    shown.show();
    for (int color = 0; color < 16; ++color) {
      const TerminalCell cell = shown.terminal.cell(1, color + 1);
      EXPECT_EQ(cell.foreground, expectedForeground(color, mode)) << color;
      EXPECT_EQ(cell.background, expectedBackground(15 - color, mode)) << color;
      EXPECT_FALSE(cell.blink);
      // Bright colours must come from the colour itself; a terminal that showed them through bold
      // could change the font.
      EXPECT_FALSE(cell.bold);
    }
    const TerminalCell blinking = shown.terminal.cell(1, 17);
    EXPECT_TRUE(blinking.blink) << "foreground 20 is 4 blinking";
    EXPECT_EQ(blinking.foreground, expectedForeground(4, mode));
    EXPECT_EQ(blinking.background, expectedBackground(1, mode)) << "background 9 shows as 1";
  }
}

// The values are written out here rather than taken from expectedForeground, so a wrong entry in
// that table cannot hide the same mistake in the writer. PC blue 1 is terminal colour 4, and PC
// red 4 is terminal colour 1.
TEST(ColourTest, KnownPairsOfPcAndTerminalColours) {
  ShownScreen plain16(terminalStart(1, 1));
  screen::TerminalStart trueStart = terminalStart(1, 1);
  trueStart.colorMode = ColorMode::TrueColor;
  ShownScreen exact(trueStart);
  for (ShownScreen* shown : {&plain16, &exact}) {
    shown->screen.setColors(1, 4, std::nullopt);
    shown->screen.printText("a");
    shown->screen.setColors(6, 0, std::nullopt);
    shown->screen.printText("b");
    shown->screen.setColors(14, 0, std::nullopt);
    shown->screen.printText("c");
    shown->show();
  }
  EXPECT_EQ(plain16.terminal.cell(1, 1).foreground, indexedColor(4)) << "blue";
  EXPECT_EQ(plain16.terminal.cell(1, 1).background, indexedColor(1)) << "red";
  EXPECT_EQ(plain16.terminal.cell(1, 2).foreground, indexedColor(3)) << "brown";
  EXPECT_EQ(plain16.terminal.cell(1, 3).foreground, indexedColor(11)) << "yellow";
  EXPECT_EQ(exact.terminal.cell(1, 1).foreground, rgbColor(0, 0, 0xAA));
  EXPECT_EQ(exact.terminal.cell(1, 1).background, rgbColor(0xAA, 0, 0));
  EXPECT_EQ(exact.terminal.cell(1, 2).foreground, rgbColor(0xAA, 0x55, 0));
  EXPECT_EQ(exact.terminal.cell(1, 3).foreground, rgbColor(0xFF, 0xFF, 0x55));
}

// One call to try, with whether it must raise IllegalFunctionCall. Each case runs on a fresh
// screen.
struct RefusalCase {
  const char* name;
  std::function<void(screen::TerminalForm&)> operation;
  bool refused;
};

// Runs each operation with the window at rows 6 to 25 and colours 3 on 1, so that a change to any
// of these can be noticed. An accepted call must raise nothing, seen as -1. A refused one must
// leave the cursor, window and colours of the model as they were and write no bytes.
void expectRefusals(const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) {
    ShownScreen shown(terminalStart(1, 1));
    shown.screen.setWindow(6, 25);
    shown.screen.setColors(3, 1, std::nullopt);
    // Empties pending, so that the later check for an empty pending speaks about the operation
    // alone.
    shown.show();
    const screen::ScreenModel before = shown.screen.model;
    const int raised = raisedErrorNumber([&] { c.operation(shown.screen); });
    EXPECT_EQ(raised, c.refused ? errors::IllegalFunctionCall : -1) << c.name;
    if (c.refused) {
      const screen::ScreenModel& after = shown.screen.model;
      EXPECT_EQ(after.cursorRow, before.cursorRow) << c.name;
      EXPECT_EQ(after.cursorColumn, before.cursorColumn) << c.name;
      EXPECT_EQ(after.windowTop, before.windowTop) << c.name;
      EXPECT_EQ(after.windowBottom, before.windowBottom) << c.name;
      EXPECT_EQ(after.attribute, before.attribute) << c.name;
      EXPECT_EQ(after.foreground, before.foreground) << c.name;
      EXPECT_EQ(after.background, before.background) << c.name;
      EXPECT_EQ(after.border, before.border) << c.name;
      EXPECT_EQ(shown.screen.writer.pending, "") << c.name;
    }
  }
}

// The window is rows 6 to 25, so row 5 is refused although it is on the screen, even when the
// column is left out. An absent argument keeps its present value, and a call with neither is
// accepted.
TEST(RefusalTest, MoveCursorOutsideWindowOrScreen) {
  expectRefusals({
      {"row above the window", [](auto& s) { s.moveCursor(1, 1); }, true},
      {"row 5, column kept", [](auto& s) { s.moveCursor(5, std::nullopt); }, true},
      {"row 0", [](auto& s) { s.moveCursor(0, 1); }, true},
      {"negative row", [](auto& s) { s.moveCursor(-1, 1); }, true},
      {"row 256", [](auto& s) { s.moveCursor(256, 1); }, true},
      {"row below the screen", [](auto& s) { s.moveCursor(26, 1); }, true},
      {"column 0", [](auto& s) { s.moveCursor(6, 0); }, true},
      {"column 81", [](auto& s) { s.moveCursor(6, 81); }, true},
      {"column 300", [](auto& s) { s.moveCursor(std::nullopt, 300); }, true},
      {"last row", [](auto& s) { s.moveCursor(25, 1); }, false},
      {"window top, last column", [](auto& s) { s.moveCursor(6, 80); }, false},
      {"nothing", [](auto& s) { s.moveCursor(std::nullopt, std::nullopt); }, false},
  });
}

// Foreground runs from 0 to 31, background and border from 0 to 15. A single value out of range
// refuses the whole call, and so does a call that gives none of the three.
TEST(RefusalTest, SetColorsOutOfRange) {
  const std::optional<std::int16_t> none;
  expectRefusals({
      {"no argument", [=](auto& s) { s.setColors(none, none, none); }, true},
      {"foreground 32", [=](auto& s) { s.setColors(32, none, none); }, true},
      {"foreground -1", [=](auto& s) { s.setColors(-1, 0, none); }, true},
      {"foreground 300", [=](auto& s) { s.setColors(300, 0, none); }, true},
      {"background 16", [=](auto& s) { s.setColors(7, 16, none); }, true},
      {"border 16", [=](auto& s) { s.setColors(7, 0, 16); }, true},
      {"border -1 alone", [=](auto& s) { s.setColors(none, none, -1); }, true},
      {"foreground 31", [=](auto& s) { s.setColors(31, none, none); }, false},
      {"background 15", [=](auto& s) { s.setColors(none, 15, none); }, false},
      {"border 15 alone", [=](auto& s) { s.setColors(none, none, 15); }, false},
  });
}

// Accepted windows satisfy 1 <= top <= bottom <= 25, so a window of one row is allowed.
TEST(RefusalTest, SetWindowOutsideTheScreen) {
  expectRefusals({
      {"top 0", [](auto& s) { s.setWindow(0, 25); }, true},
      {"top below bottom", [](auto& s) { s.setWindow(7, 6); }, true},
      {"bottom 26", [](auto& s) { s.setWindow(1, 26); }, true},
      {"negative", [](auto& s) { s.setWindow(-1, 5); }, true},
      {"one row", [](auto& s) { s.setWindow(25, 25); }, false},
      {"whole screen", [](auto& s) { s.setWindow(1, 25); }, false},
  });
}

// 15 on 4 gives 15 + 4 * 16 = 79. Changing the background to 2 keeps the 15 and gives 0x2F, and a
// border alone leaves the attribute untouched.
TEST(SetColorsTest, AbsentValuesKeepTheirs) {
  ShownScreen shown(terminalStart(1, 1));
  shown.screen.setColors(15, 4, std::nullopt);
  EXPECT_EQ(shown.screen.model.attribute, 79);
  shown.screen.setColors(std::nullopt, 2, std::nullopt);
  EXPECT_EQ(shown.screen.model.attribute, 0x2F);
  shown.screen.setColors(std::nullopt, std::nullopt, 3);
  EXPECT_EQ(shown.screen.model.attribute, 0x2F);
  EXPECT_EQ(shown.screen.model.border, 3);
}

// The cursor goes to column 1 of the next row, except at two places: on the window's bottom row it
// stays, and on row 25 below a window ending at 24 it goes to 24. Above the window it steps down
// like anywhere else.
TEST(ReportLineEndTest, CursorFollowsWithoutScrolling) {
  const struct {
    const char* name;
    std::int16_t top, bottom;
    int row;
    int wantRow;
  } cases[] = {
      {"inside the window", 6, 25, 10, 11},   {"window bottom, also last row", 6, 25, 25, 25},
      {"start window bottom", 1, 24, 24, 24}, {"last row below the window", 1, 24, 25, 24},
      {"above the window", 8, 20, 5, 6},
  };
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(c.row, 7), numberedRows(25, c.row, 7));
    shown.screen.setColors(7, 0, std::nullopt);  // the one-time step, if any
    // Window and cursor row are set straight in the model, which produces no bytes, so the picture
    // taken below is free of side effects from setWindow or moveCursor.
    shown.screen.model.windowTop = c.top;
    shown.screen.model.windowBottom = c.bottom;
    shown.screen.model.cursorRow = c.row;
    shown.show();
    const std::string before = shown.terminal.screenText();
    shown.screen.followReportLineEnd();
    shown.show();
    EXPECT_EQ(shown.screen.model.cursorRow, c.wantRow) << c.name;
    EXPECT_EQ(shown.screen.model.cursorColumn, 1) << c.name;
    EXPECT_EQ(shown.terminal.screenText(), before) << c.name;
  }
}

// A failure report as the run-time writes it: raw text past the layer,
// each line end also moving the layer's cursor.
void reportLineEnd(screen::TerminalForm& screen) {
  // Sends the bytes and then moves the model's cursor; both halves are needed, or model and
  // terminal would disagree about the row the next text stands on.
  screen.writeReportText("\r\n");
  screen.followReportLineEnd();
}

constexpr std::string_view keyPrompt = "Hit any key to return to system";
constexpr std::string_view notFound =
    "File not found in line No line number in module KOLVEX   at address 1000:00EC";
// 84 characters: one more row on an 80-column terminal.
constexpr std::string_view illegalCall =
    "Illegal function call in line No line number in module KOLVEX   at address 1000:0123";

// From a cursor on row r a message that fits one row stands on r + 1, r + 2 is blank, the prompt
// is on r + 3, and the cursor ends on r + 4. Four line ends are written, which is what the scroll
// counts in the tests below rest on.
void writeFailureReport(screen::TerminalForm& screen, std::string_view message) {
  reportLineEnd(screen);
  screen.writeReportText(message);
  reportLineEnd(screen);
  reportLineEnd(screen);
  screen.writeReportText(keyPrompt);
  reportLineEnd(screen);
}

// Unlike the failure report this begins at the cursor, with no line end first, so the prompt comes
// on the very next row.
void writeBreakReport(screen::TerminalForm& screen) {
  screen.writeReportText("*Break*");
  reportLineEnd(screen);
  screen.writeReportText(keyPrompt);
  reportLineEnd(screen);
}

// Every cell of a row in colours of its own, blinking ones among them.
std::uint8_t stripeAttribute(int column) {
  // Column 4 gets foreground 20, which is 4 blinking, on background 4, so its attribute is 0xC4.
  // Neighbouring columns differ in both parts, so a colour carried over from the cell before is
  // noticed.
  return screen::attributeOf((column * 5) % 32, column % 8);
}

void paintStripes(screen::TerminalForm& screen, int row) {
  screen.moveCursor(static_cast<std::int16_t>(row), 1);
  for (int column = 1; column <= 80; ++column) {
    const std::uint8_t attribute = stripeAttribute(column);
    // Turns an attribute back into the arguments of setColors: the blink bit 7 moves down to bit
    // 4, where it adds 16 to the foreground. 0xC4 gives 16 + 4 = 20 and background 4.
    screen.setColors(static_cast<std::int16_t>((attribute & 15) | (attribute >> 3 & 16)),
                     static_cast<std::int16_t>(attribute >> 4 & 7));
    screen.printText(std::string(1, static_cast<char>('a' + column % 26)));
  }
  // Back to light grey on black, so report text that shows in stripe colours has them from the
  // cells and not from the colours set last. The cursor is left with the wrap pending, and callers
  // move it before they write.
  screen.setColors(7, 0);
}

// A kind of terminal to run the report tests on, not the screen class of the same name, which is
// written with its namespace throughout.
struct TerminalForm {
  const char* name;
  ColorMode mode;
  bool backgroundErase;
};
// Both colour modes, each with and without background erase. The expected picture is the same for
// a pair that differs in backgroundErase alone, so the writer has to make up for its absence.
constexpr TerminalForm terminalForms[] = {
    {"16 colours", ColorMode::Palette16, true},
    {"VGA palette", ColorMode::TrueColor, true},
    {"16 colours without background erase", ColorMode::Palette16, false},
    {"VGA palette without background erase", ColorMode::TrueColor, false},
};

screen::TerminalStart startFor(const TerminalForm& form) {
  screen::TerminalStart start = terminalStart(1, 1);
  start.colorMode = form.mode;
  start.backgroundErase = form.backgroundErase;
  return start;
}

// The text stands on the row from the column on, each character in the
// colours attributeOf gives for its column.
::testing::AssertionResult shownInColours(const ShownScreen& shown, int row, int firstColumn,
                                          std::string_view text,
                                          const std::function<std::uint8_t(int)>& attributeOf) {
  // Characters are compared byte by byte with code points, which holds for ASCII text. Cells after
  // the end of the text are not looked at.
  const ColorMode mode = shown.screen.writer.colorMode;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = firstColumn + static_cast<int>(i);
    const TerminalCell cell = shown.terminal.cell(row, column);
    const std::uint8_t attribute = attributeOf(column);
    if (cell.codepoint != static_cast<char32_t>(text[i])) {
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << column << " is not '" << text[i] << "'\n"
             << shown.terminal.screenText();
    }
    if (cell.foreground != expectedForeground(attribute & 15, mode) ||
        cell.background != expectedBackground(attribute >> 4 & 7, mode) ||
        cell.blink != ((attribute & 0x80) != 0)) {
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << column << " ('" << text[i]
             << "') is not in the colours of attribute " << int{attribute};
    }
  }
  return ::testing::AssertionSuccess();
}

// Ignores the column; it has the shape shownInColours asks for, like stripeAttribute.
std::uint8_t lightGreyOnBlack(int /*column*/) {
  return 7;
}

// With no echoed lines the cursor starts on row 6, so the message is on row 7 and the prompt on
// row 9. The red bar on row 5 was drawn just before; its colour must stay there and must not run
// into the report.
TEST(ReportTextTest, AfterTheStatusScreenShowsInTheWindowsLightGreyOnBlack) {
  for (const TerminalForm& form : terminalForms) {
    ShownScreen shown(startFor(form));
    drawStatusAndEcho(shown.screen, 0);
    writeFailureReport(shown.screen, notFound);
    shown.show();
    EXPECT_EQ(shownText(shown.terminal, 6), "") << form.name;
    EXPECT_TRUE(shownInColours(shown, 7, 1, notFound, lightGreyOnBlack)) << form.name;
    EXPECT_EQ(shownText(shown.terminal, 8), "") << form.name;
    EXPECT_TRUE(shownInColours(shown, 9, 1, keyPrompt, lightGreyOnBlack)) << form.name;
    EXPECT_EQ(shown.terminal.cell(5, 1).background, expectedBackground(4, form.mode)) << form.name;
    EXPECT_EQ(shown.screen.model.cursorRow, 10) << form.name;
    EXPECT_EQ(shown.screen.model.cursorColumn, 1) << form.name;
    EXPECT_TRUE(terminalShowsModel(shown)) << form.name;
  }
}

// Three lines fill rows 6 to 8 and the cursor is on row 9. The message of 84 characters takes row
// 10 and leaves four characters for row 11, so the prompt comes on row 13, one row later than for
// a message that fits.
TEST(ReportTextTest, AfterEchoedLinesWrapsAtTheTerminalsWidth) {
  for (const TerminalForm& form : terminalForms) {
    ShownScreen shown(startFor(form));
    drawStatusAndEcho(shown.screen, 3);
    writeFailureReport(shown.screen, illegalCall);
    shown.show();
    EXPECT_EQ(shownText(shown.terminal, 8), echoedLineText(3)) << form.name;
    EXPECT_TRUE(shownInColours(shown, 10, 1, illegalCall.substr(0, 80), lightGreyOnBlack))
        << form.name;
    EXPECT_TRUE(shownInColours(shown, 11, 1, illegalCall.substr(80), lightGreyOnBlack))
        << form.name;
    EXPECT_EQ(shownText(shown.terminal, 12), "") << form.name;
    EXPECT_TRUE(shownInColours(shown, 13, 1, keyPrompt, lightGreyOnBlack)) << form.name;
    EXPECT_TRUE(terminalShowsModel(shown)) << form.name;
  }
}

// Each line end on the bottom row scrolls every row, the status rows too;
// the freed rows are blank in the colours of the cell the cursor stands
// on, whatever colours the terminal was set to last.
TEST(ReportTextTest, AtTheBottomRowScrollsTheWholeScreen) {
  for (const TerminalForm& form : terminalForms) {
    ShownScreen shown(startFor(form));
    drawStatusAndEcho(shown.screen, 19);
    // Puts a red R in the last column of the bottom row, then returns to light grey and column 1.
    // The cursor's cell is black while another cell of the row is red, so the test can tell which
    // of them colours the freed rows.
    shown.screen.setColors(15, 4);
    shown.screen.moveCursor(25, 80);
    shown.screen.printText("R");
    shown.screen.setColors(7, 0);
    shown.screen.moveCursor(25, 1);
    writeFailureReport(shown.screen, notFound);
    shown.show();
    // Four scrolls: three line ends, and the one after the key.
    EXPECT_EQ(shownText(shown.terminal, 1), "") << form.name;
    EXPECT_EQ(shown.terminal.cell(1, 1).background, expectedBackground(4, form.mode))
        << "the bar on row 1, " << form.name;
    // Four scrolls bring row 6, the first echoed line, to row 2. The message, written on row 25
    // after the first scroll, is moved by the other three to row 22.
    EXPECT_EQ(shownText(shown.terminal, 2), echoedLineText(1)) << form.name;
    EXPECT_EQ(shownText(shown.terminal, 20), echoedLineText(19)) << form.name;
    EXPECT_EQ(shown.terminal.cell(21, 80).codepoint, U'R') << form.name;
    EXPECT_EQ(shown.terminal.cell(21, 80).background, expectedBackground(4, form.mode))
        << form.name;
    EXPECT_TRUE(shownInColours(shown, 22, 1, notFound, lightGreyOnBlack)) << form.name;
    EXPECT_EQ(shownText(shown.terminal, 23), "") << form.name;
    EXPECT_TRUE(shownInColours(shown, 24, 1, keyPrompt, lightGreyOnBlack)) << form.name;
    EXPECT_EQ(shownText(shown.terminal, 25), "") << form.name;
    // The last column is where the red R stood, so red spreading from there into the freed rows
    // would show here.
    for (const int row : {22, 23, 24, 25}) {
      EXPECT_EQ(shown.terminal.cell(row, 80).background, expectedBackground(0, form.mode))
          << "row " << row << ", " << form.name;
    }
    EXPECT_EQ(shown.screen.model.cursorRow, 25) << form.name;
    EXPECT_TRUE(terminalShowsModel(shown)) << form.name;
  }
}

// A wrap on the bottom row scrolls like a line end.
TEST(ReportTextTest, WrapOnTheBottomRowScrollsTheWholeScreen) {
  for (const TerminalForm& form : terminalForms) {
    ShownScreen shown(startFor(form));
    drawStatusAndEcho(shown.screen, 19);
    writeFailureReport(shown.screen, illegalCall);
    shown.show();
    EXPECT_EQ(shownText(shown.terminal, 1), echoedLineText(1)) << form.name;
    EXPECT_TRUE(shownInColours(shown, 21, 1, illegalCall.substr(0, 80), lightGreyOnBlack))
        << form.name;
    EXPECT_TRUE(shownInColours(shown, 22, 1, illegalCall.substr(80), lightGreyOnBlack))
        << form.name;
    EXPECT_TRUE(shownInColours(shown, 24, 1, keyPrompt, lightGreyOnBlack)) << form.name;
    EXPECT_TRUE(terminalShowsModel(shown)) << form.name;
  }
}

// Raw report text takes no colours of its own: over painted cells each character appears in the
// colours its cell already had, blinking included. The prompt lands on an unpainted row and so
// shows light grey on black.
TEST(ReportTextTest, OverCellsOfOtherColoursKeepsEachCellsColours) {
  const struct {
    const char* name;
    std::function<void(screen::TerminalForm&)> report;
    std::string_view text;
    int row;
    int firstColumn;
  } cases[] = {
      {"a failure report from the row above",
       [](screen::TerminalForm& s) {
         // The report starts with a line end, so the cursor must be one row above the stripes for
         // the message to meet them on row 10.
         s.moveCursor(9, 1);
         writeFailureReport(s, notFound);
       },
       notFound, 10, 1},
      {"a break at the cursor",
       [](screen::TerminalForm& s) {
         s.moveCursor(10, 40);
         writeBreakReport(s);
       },
       "*Break*", 10, 40},
  };
  for (const auto& c : cases) {
    for (const TerminalForm& form : terminalForms) {
      ShownScreen shown(startFor(form));
      drawStatusAndEcho(shown.screen, 0);
      paintStripes(shown.screen, 10);
      c.report(shown.screen);
      shown.show();
      EXPECT_TRUE(shownInColours(shown, c.row, c.firstColumn, c.text, stripeAttribute))
          << c.name << ", " << form.name;
      // The failure report leaves a blank row between message and prompt, so its prompt is on row
      // 12; the break report has none, and its prompt is on row 11.
      EXPECT_TRUE(shownInColours(shown, c.row + (c.text == notFound ? 2 : 1), 1, keyPrompt,
                                 lightGreyOnBlack))
          << c.name << ", " << form.name;
      EXPECT_TRUE(terminalShowsModel(shown)) << c.name << ", " << form.name;
    }
  }
}

// A report line that the terminal wraps (too long for 80 columns, or on a
// narrower terminal) takes one row more there than in the model; the shell
// must still go on below the prompt, not over the report.
TEST(ReportTextTest, TheShellGoesOnBelowAReportThatWrapped) {
  // In both cases the message takes rows 7 and 8, row 9 is blank and the prompt is on row 10, so
  // the terminal's cursor has to be on row 11. It is read from the terminal itself, where the
  // shell would go on.
  const struct {
    const char* name;
    int columns;
    std::string_view message;
  } cases[] = {{"84 characters on 80 columns", 80, illegalCall},
               {"78 characters on 60 columns", 60, notFound}};
  for (const auto& c : cases) {
    ShownScreen shown(terminalStart(1, 1, 25, c.columns));
    drawStatusAndEcho(shown.screen, 0);
    writeFailureReport(shown.screen, c.message);
    // Its bytes join the report's in pending, so one show delivers both in order.
    screen::handBackTerminal(shown.screen.writer, shown.screen.model);
    shown.show();
    const auto wrapAt = static_cast<std::size_t>(c.columns);
    std::string firstRow(c.message.substr(0, wrapAt));
    // shownText cuts trailing blanks, and at 60 columns the first part of the message ends in one,
    // so the expected text needs the same cut.
    firstRow.erase(firstRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(shownText(shown.terminal, 7), firstRow) << c.name;
    EXPECT_EQ(shownText(shown.terminal, 8), c.message.substr(wrapAt)) << c.name;
    EXPECT_EQ(shownText(shown.terminal, 10), keyPrompt) << c.name;
    EXPECT_EQ(shown.terminal.cursorRow(), 11) << c.name;
    EXPECT_EQ(shown.terminal.cursorColumn(), 1) << c.name;
  }
}

// The layer draws again after a report (a job stop repaints the screen):
// the terminal shows the report where it stood, in the cells' colours.
TEST(ReportTextTest, ModelKeepsTheReportForARepaint) {
  // The message goes over the stripes on row 7 and the prompt on plain row 9, so the repaint has
  // to bring back both kinds of colours.
  ShownScreen shown(startFor(terminalForms[0]));
  drawStatusAndEcho(shown.screen, 0);
  paintStripes(shown.screen, 7);
  shown.screen.moveCursor(6, 1);
  writeFailureReport(shown.screen, notFound);
  screen::handBackTerminal(shown.screen.writer, shown.screen.model);
  shown.show();
  // Fed straight to the terminal, past the writer, so the report is gone from the picture and what
  // shows later comes from the model. The colours are reset first, so that the erase leaves no
  // other background behind.
  shown.terminal.feed("\x1b[0m\x1b[2J");
  screen::resizeTerminal(shown.screen.writer, 25, 80, shown.screen.model.rows);
  // Draws from the model alone, so it can succeed only if the report text was stored there with
  // each cell's own attribute.
  screen::repaintAll(shown.screen.writer, shown.screen.model);
  shown.show();
  EXPECT_TRUE(shownInColours(shown, 7, 1, notFound, stripeAttribute));
  EXPECT_TRUE(shownInColours(shown, 9, 1, keyPrompt, lightGreyOnBlack));
  EXPECT_TRUE(terminalShowsModel(shown));
}

// Window and cursor change in the model while the shown text stays. The first show empties pending
// before the picture is taken, so that the comparison covers resetWindow alone.
TEST(ResetWindowTest, WholeScreenAndCursorHomeWithoutDrawing) {
  ShownScreen shown(terminalStart(1, 1), numberedRows(25, 1, 1));
  shown.screen.setWindow(6, 25);
  shown.show();
  const std::string before = shown.terminal.screenText();
  shown.screen.resetWindow();
  shown.show();
  EXPECT_EQ(shown.terminal.screenText(), before);
  EXPECT_EQ(shown.screen.model.windowTop, 1);
  EXPECT_EQ(shown.screen.model.windowBottom, 25);
  EXPECT_EQ(shown.screen.model.cursorRow, 1);
  EXPECT_EQ(shown.screen.model.cursorColumn, 1);
}

}  // namespace
}  // namespace kolvex::testing
