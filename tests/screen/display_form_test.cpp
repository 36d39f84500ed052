// The display form over a display in memory: the table of expected screens
// cell for cell, and what only the PC display has (the cursor's shape, the
// border, the mode switch, report text through the console output).
#include "screen/display_form.h"

#include <gtest/gtest.h>

#include "expected_screens.h"
#include "fake_display.h"

namespace kolvex::testing {
namespace {

// The shell's rows of a case, the cursor where it starts.
FakeDisplay shellDisplay(int rows, int cursorRow, int cursorColumn) {
  // The loop stops one row short, so the last row stays blank: with 25 rows, rows 1 to 24 hold
  // "row 1" to "row 24". The expected pictures count on exactly this start.
  FakeDisplay display(rows, 80, cursorRow, cursorColumn);
  for (int row = 1; row < rows; ++row) display.putText(row, shellRowText(row));
  return display;
}

TEST(ExpectedScreenTest, DisplayHoldsEachScreen) {
  for (const ExpectedScreen& expected : expectedScreens()) {
    SCOPED_TRACE(expected.name);
    FakeDisplay display = shellDisplay(expected.rows, expected.startRow, expected.startColumn);
    screen::DisplayForm form(display);
    // The case sees the form just as a screen::ScreenForm, so the same function also drives the
    // terminal form.
    expected.run(form);
    for (int row = 1; row <= expected.rows; ++row) {
      EXPECT_EQ(display.rowText(row), expected.text[static_cast<std::size_t>(row - 1)])
          << "row " << row;
      for (int column = 1; column <= 80; ++column) {
        const int attribute = attributeOfLetter(colorLetter(expected, row, column));
        // A '?' column gives -1 and skips the colour check alone; its character was already
        // compared with the row's text above.
        if (attribute < 0) continue;
        EXPECT_EQ(display.cell(row, column).attribute, attribute)
            << "row " << row << ", column " << column;
      }
    }
    EXPECT_EQ(form.model.cursorRow, expected.cursorRow);
    EXPECT_EQ(form.model.cursorColumn, expected.cursorColumn);
    // Comparing all the cells also covers the columns marked '?'. In the usage cases, which never
    // clear, it holds only if the model has the shell's rows as well as the printed ones.
    EXPECT_TRUE(form.model.cells == display.cells) << "the model is the display's screen";
  }
}

TEST(DisplayCursorTest, HiddenFromTheFirstChangeAndBackAtTheLayersCursorAtTheEnd) {
  FakeDisplay display = shellDisplay(25, 25, 1);
  screen::DisplayForm form(display);
  EXPECT_TRUE(display.cursorShown) << "start changes nothing";
  form.setColors(7, 0);
  EXPECT_FALSE(display.cursorShown);
  form.printLine("hello");
  form.moveCursor(25, 3);
  form.handBack();
  // handBack both shows the cursor and places it, at the position of the last moveCursor and not
  // where "hello" ended.
  EXPECT_TRUE(display.cursorShown);
  EXPECT_EQ(display.cursorRow, 25);
  EXPECT_EQ(display.cursorColumn, 3);
}

TEST(DisplayCursorTest, UntouchedDisplayIsLeftAlone) {
  FakeDisplay display = shellDisplay(25, 12, 5);
  screen::DisplayForm form(display);
  // With no operation between construction and handBack, the display must keep both the shell's
  // cursor and the shell's text.
  form.handBack();
  EXPECT_EQ(display.cursorRow, 12);
  EXPECT_EQ(display.cursorColumn, 5);
  EXPECT_EQ(display.rowText(1), "row 1");
}

TEST(DisplayCursorTest, WrapPendingPutsTheCursorOnTheLastColumn) {
  FakeDisplay display(25, 80, 1, 1);
  screen::DisplayForm form(display);
  form.printText(std::string(80, 'x'));
  // 80 characters fill row 1 without moving to row 2; the model notes the pending wrap as column
  // 81. No such column exists on the display, whose placeCursor accepts 1 to 80, so handBack has
  // to bring it down to 80.
  ASSERT_EQ(form.model.cursorColumn, 81);
  form.handBack();
  EXPECT_EQ(display.cursorRow, 1);
  EXPECT_EQ(display.cursorColumn, 80);
}

TEST(DisplayReportTest, TextGoesOnWhereTheLastOfItEndedAndTheShellGoesOnThere) {
  FakeDisplay display(25, 80, 1, 1);
  screen::DisplayForm form(display);
  form.clear();
  form.moveCursor(3, 1);
  // 84 characters: the teletype wraps them onto row 4, the layer's cursor
  // stays on row 3 until the line end.
  form.writeReportText(std::string(84, 'r'));
  // 80 of the characters fill row 3 and four stand on row 4, so this line end takes the display's
  // cursor to row 5, column 1. followReportLineEnd has to come after the bytes.
  form.writeReportText("\r\n");
  form.followReportLineEnd();
  form.writeReportText("Hit any key");
  EXPECT_EQ(display.rowText(4), "rrrr");
  EXPECT_EQ(display.rowText(5), "Hit any key");
  form.handBack();
  // "Hit any key" has 11 characters, so the output ended at row 5, column 12. That position is
  // handed back, not the layer's cursor, which did not move with the report text.
  EXPECT_EQ(display.cursorRow, 5);
  EXPECT_EQ(display.cursorColumn, 12);
}

TEST(DisplayReportTest, BeforeAnyChangeTheTextLandsAtTheShellsCursor) {
  FakeDisplay display = shellDisplay(25, 10, 7);
  screen::DisplayForm form(display);
  form.writeReportText("*Break*");
  // "row 10" takes columns 1 to 6, so the cursor at column 7 stands right behind it. Report text
  // alone does not count as a change that hides the cursor.
  EXPECT_EQ(display.rowText(10), "row 10*Break*");
  EXPECT_TRUE(display.cursorShown);
}

TEST(DisplayBorderTest, SetOnlyWhereTheDisplayHasABorderRegister) {
  const struct {
    bool hasRegister;
    int foreground, background, border;
    int expected;
  } cases[] = {
      {true, 15, 4, 3, 3},
      {true, 7, 12, 3, 19},  // a bright background shows in the border's intensity bit
      {false, 15, 4, 3, -1},
  };
  for (const auto& c : cases) {
    FakeDisplay display(25, 80, 1, 1);
    // Set before the form is built, so that the form finds the flag whenever it asks the display
    // for its start.
    display.found.hasBorderRegister = c.hasRegister;
    screen::DisplayForm form(display);
    form.setColors(static_cast<std::int16_t>(c.foreground), static_cast<std::int16_t>(c.background),
                   static_cast<std::int16_t>(c.border));
    // Background 12 is 8 + 4, and its 8 becomes 16 in the border: 16 + 3 = 19. Background 4 has no
    // 8, so the border stays 3. Without the register setBorder must not be called at all, which
    // leaves the fake's initial -1.
    EXPECT_EQ(display.border, c.expected) << c.foreground << "/" << c.background;
  }
}

TEST(DisplayColorTest, MonochromeEgaKeepsABackgroundOnlyInReverseVideo) {
  const struct {
    bool egaMonochrome;
    std::int16_t foreground, background;
    std::uint8_t attribute;
  } cases[] = {
      {true, 15, 4, 0x0F},  // bright white on red shows on black
      {true, 0, 7, 0x70},   // reverse video keeps its background
      {true, 8, 15, 0x78},  // low three bits 0 and 7: reverse video too
      {false, 15, 4, 0x4F},
  };
  for (const auto& c : cases) {
    FakeDisplay display(25, 80, 1, 1);
    display.found.egaMonochrome = c.egaMonochrome;
    screen::DisplayForm form(display);
    form.setColors(c.foreground, c.background);
    form.printText("x");
    // The attribute holds the background's low three bits above the foreground's four: 8 on 15
    // gives 7 * 16 + 8 = 0x78, and 15 on 4 gives 0x4F. On the monochrome EGA the latter loses its
    // background and becomes 0x0F.
    EXPECT_EQ(display.cell(1, 1).attribute, c.attribute) << c.foreground << "/" << c.background;
  }
}

TEST(DisplayModeTest, UnusableModeIsSwitchedAtTheFirstChangeAndStartsAtTheTop) {
  FakeDisplay display(25, 80, 7, 9);
  display.found.switchesMode = true;
  screen::DisplayForm form(display);
  // Building the form must not switch the mode yet; only the first operation that changes the
  // screen does.
  EXPECT_EQ(display.modeSwitches, 0);
  form.printLine("first");
  EXPECT_EQ(display.modeSwitches, 1);
  EXPECT_EQ(display.rowText(1), "first");
  // The switch moves the cursor from row 7, column 9 to the top left, so the model must drop the
  // position it started with: "first" lands on row 1 and the next line on row 2.
  EXPECT_EQ(form.model.cursorRow, 2);
  form.printLine("second");
  EXPECT_EQ(display.modeSwitches, 1);
}

TEST(DisplayBellTest, CodeSevenRingsAndWritesNothing) {
  FakeDisplay display(25, 80, 1, 1);
  screen::DisplayForm form(display);
  form.printText("a\ab");
  EXPECT_EQ(display.bells, 1);
  // The bell takes no cell, so 'b' stands directly behind 'a'.
  EXPECT_EQ(display.rowText(1), "ab");
}

TEST(DisplayGeometryTest, ModelTakesTheDisplaysOwnSize) {
  const struct { int rows, columns; } cases[] = {{25, 40}, {43, 80}, {50, 80}};
  for (const auto& c : cases) {
    FakeDisplay display(c.rows, c.columns, 1, 1);
    screen::DisplayForm form(display);
    EXPECT_EQ(form.model.rows, c.rows);
    EXPECT_EQ(form.model.width, c.columns);
    // The window at the start leaves out the last row: on 43 rows it ends at row 42.
    EXPECT_EQ(form.model.windowBottom, c.rows - 1);
    // A 77-character bar wraps on a 40-column display.
    form.printLine(std::string(77, '='));
    EXPECT_EQ(display.rowText(1), std::string(std::min(77, c.columns), '='));
    // On 40 columns the bar fills row 1 and puts 37 characters on row 2, so the line end leads to
    // row 3. On 80 columns it fits row 1 and leads to row 2.
    EXPECT_EQ(form.model.cursorRow, c.columns == 40 ? 3 : 2);
  }
}

}  // namespace
}  // namespace kolvex::testing
