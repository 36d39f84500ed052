// The table of expected screens on a terminal: the terminal form's bytes
// fed to libvterm.
#include <gtest/gtest.h>

#include "expected_screens.h"
#include "shown_screen.h"

namespace kolvex::testing {
namespace {

std::string shellScreen(int rows, int cursorRow, int cursorColumn) {
  std::string bytes;
  for (int row = 1; row < rows; ++row) {
    // Each row is addressed by its own cursor sequence instead of a line end, so nothing scrolls,
    // and the last row stays blank.
    bytes += "\x1b[" + std::to_string(row) + ";1H" + shellRowText(row);
  }
  return bytes + "\x1b[" + std::to_string(cursorRow) + ";" + std::to_string(cursorColumn) + "H";
}

TEST(ExpectedScreenTest, TerminalShowsEachScreen) {
  for (const ExpectedScreen& expected : expectedScreens()) {
    SCOPED_TRACE(expected.name);
    // The form's start position and the cursor sequence that ends shellScreen's bytes must agree,
    // or the form would work from a cursor the terminal does not have.
    ShownScreen shown(terminalStart(expected.startRow, expected.startColumn, expected.rows),
                      shellScreen(expected.rows, expected.startRow, expected.startColumn));
    expected.run(shown.screen);
    shown.show();
    for (int row = 1; row <= expected.rows; ++row) {
      EXPECT_EQ(shownText(shown.terminal, row), expected.text[static_cast<std::size_t>(row - 1)])
          << "row " << row;
      for (int column = 1; column <= 80; ++column) {
        const int attribute = attributeOfLetter(colorLetter(expected, row, column));
        if (attribute < 0) continue;
        const TerminalCell cell = shown.terminal.cell(row, column);
        // A blank shows no foreground, so only its background is compared. Codepoint 0 counts as a
        // blank too.
        const bool blank = cell.codepoint == 0 || cell.codepoint == U' ';
        // The attribute splits into the two colours: 0x4F gives background 4 here and foreground
        // 15 below.
        EXPECT_EQ(cell.background,
                  expectedBackground((attribute >> 4) & 7, screen::ColorMode::Palette16))
            << "row " << row << ", column " << column;
        if (!blank) {
          EXPECT_EQ(cell.foreground,
                    expectedForeground(attribute & 15, screen::ColorMode::Palette16))
              << "row " << row << ", column " << column;
        }
      }
    }
    // The cursor is compared in the model, as in the display test, so both forms must agree on
    // where the layer stands.
    EXPECT_EQ(shown.screen.model.cursorRow, expected.cursorRow);
    EXPECT_EQ(shown.screen.model.cursorColumn, expected.cursorColumn);
  }
}

}  // namespace
}  // namespace kolvex::testing
