/*
 * Decodes a dumped text screen and answers questions about its cells. parseDosScreen checks the
 * signature, reads the fixed header and then fills the cells in row order; the accessors turn a
 * row and column counted from 1 into an index into them.
 */
#include "dos_screen.h"

namespace kolvex::testing::dos {
namespace {

constexpr std::size_t headerSize = 24;

int byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Low byte first: 50h 00h gives 80. The indexing is unchecked, so the size must be known
// beforehand.
int wordAt(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

}  // namespace

std::uint8_t DosScreen::character(int row, int column) const {
  return static_cast<std::uint8_t>(
      cells.at(static_cast<std::size_t>((row - 1) * columns + column - 1)) & 0xff);
}

std::uint8_t DosScreen::attribute(int row, int column) const {
  return static_cast<std::uint8_t>(
      cells.at(static_cast<std::size_t>((row - 1) * columns + column - 1)) >> 8);
}

std::string DosScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    text += static_cast<char>(character(row, column));
  }
  return text;
}

std::string DosScreen::text() const {
  std::string shown;
  for (int row = 1; row <= rows; ++row) {
    std::string line = rowText(row);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    shown += line + '\n';
  }
  return shown;
}

std::optional<DosScreen> parseDosScreen(std::string_view bytes) {
  if (bytes.size() < headerSize || bytes.substr(0, 4) != "SCR1") return std::nullopt;
  DosScreen screen;
  screen.videoMode = byteAt(bytes, 4);
  // Stored as the last row's number: 24 means 25 rows.
  screen.rows = byteAt(bytes, 5) + 1;
  screen.columns = wordAt(bytes, 6);
  screen.cursorColumn = byteAt(bytes, 8) + 1;
  screen.cursorRow = byteAt(bytes, 9) + 1;
  screen.cursorEndLine = byteAt(bytes, 10);
  screen.cursorStartLine = byteAt(bytes, 11);
  screen.activePage = byteAt(bytes, 12);
  screen.border = byteAt(bytes, 13) == 0xff ? -1 : byteAt(bytes, 13);
  screen.hardwareCursorStart = byteAt(bytes, 16);
  screen.hardwareCursorEnd = byteAt(bytes, 17);
  const std::size_t cellCount =
      static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns);
  // An exact match refuses cut-off and overlong dumps alike: 25 rows of 80 need 24 + 4,000 bytes.
  if (bytes.size() != headerSize + 2 * cellCount) return std::nullopt;
  screen.cells.resize(cellCount);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    screen.cells[cell] = static_cast<std::uint16_t>(wordAt(bytes, headerSize + 2 * cell));
  }
  return screen;
}

}  // namespace kolvex::testing::dos
