/*
 * Keeps the display's cells row after row in one vector and carries out the form's calls on them
 * directly, so a test can read the result at once. Positions count from 1 and go through cell(),
 * which depends on found.columns matching the vector's layout. Console text takes its own path: it
 * moves the cursor, wraps and scrolls here, without the form being told.
 */
#include "fake_display.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace kolvex::testing {

using screen::ScreenCell;

FakeDisplay::FakeDisplay(int rows, int columns, int startRow, int startColumn)
    : cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)),
      cursorRow(startRow),
      cursorColumn(startColumn) {
  found.rows = rows;
  found.columns = columns;
  found.cursorRow = startRow;
  found.cursorColumn = startColumn;
}

ScreenCell& FakeDisplay::cell(int row, int column) {
  return cells.at(static_cast<std::size_t>((row - 1) * found.columns + column - 1));
}

std::string FakeDisplay::rowText(int row) {
  std::string text;
  for (int column = 1; column <= found.columns; ++column) {
    text += static_cast<char>(cell(row, column).code);
  }
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void FakeDisplay::putText(int row, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    cell(row, static_cast<int>(i) + 1) = ScreenCell{static_cast<std::uint8_t>(text[i]), 7};
  }
}

void FakeDisplay::switchToTextMode() {
  ++modeSwitches;
  // The row count and the cells change together, while the width stays, so that cell() keeps
  // finding the right place.
  found.rows = 25;
  cells.assign(std::size_t{25} * static_cast<std::size_t>(found.columns), ScreenCell{});
  cursorRow = 1;
  cursorColumn = 1;
}

void FakeDisplay::readRow(int row, std::span<ScreenCell> into) {
  std::copy_n(&cell(row, 1), into.size(), into.begin());
}

void FakeDisplay::writeCells(int row, int firstColumn, std::span<const ScreenCell> from) {
  EXPECT_LE(firstColumn - 1 + static_cast<int>(from.size()), found.columns) << "row " << row;
  std::copy(from.begin(), from.end(), &cell(row, firstColumn));
}

void FakeDisplay::scrollUp(int top, int bottom, ScreenCell fill) {
  // Goes from the top down, so each row is copied before it is overwritten. With top equal to
  // bottom nothing moves and the row is just filled.
  for (int row = top; row < bottom; ++row) {
    std::copy_n(&cell(row + 1, 1), found.columns, &cell(row, 1));
  }
  fillRows(bottom, bottom, fill);
}

void FakeDisplay::fillRows(int top, int bottom, ScreenCell fill) {
  // Both rows are included: the range runs from column 1 of top to the last column of bottom.
  std::fill(&cell(top, 1), &cell(bottom, 1) + found.columns, fill);
}

void FakeDisplay::placeCursor(int row, int column) {
  EXPECT_TRUE(row >= 1 && row <= found.rows && column >= 1 && column <= found.columns)
      << row << ", " << column;
  cursorRow = row;
  cursorColumn = column;
}

// A line feed on the last row scrolls every row, the freed one in the
// colours of the cell under the cursor.
void FakeDisplay::teletypeLineFeed() {
  if (cursorRow < found.rows) {
    ++cursorRow;
    return;
  }
  // The cursor stays on the last row; the text moves up under it.
  scrollUp(1, found.rows, ScreenCell{32, cell(cursorRow, cursorColumn).attribute});
}

void FakeDisplay::writeConsoleText(std::string_view text) {
  for (const char byte : text) {
    switch (byte) {
      case '\r':
        cursorColumn = 1;
        break;
      case '\n':
        teletypeLineFeed();
        break;
      case '\a':
        ++bells;
        break;
      default:
        // Only the character changes. The cell keeps its attribute, which is why report text
        // appears in the colours already there.
        cell(cursorRow, cursorColumn).code = static_cast<std::uint8_t>(byte);
        // The teletype moves on to the next row at once.
        if (++cursorColumn > found.columns) {
          // The column goes back to 1 before the line feed, which may read the attribute under the
          // cursor; column 81 would lie outside the row.
          cursorColumn = 1;
          teletypeLineFeed();
        }
        break;
    }
  }
}

}  // namespace kolvex::testing
