// The text screen as SCRDUMP.COM found it in the display buffer and the
// BIOS data area, right after the program under test ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvex::testing::dos {

struct DosScreen {
  int videoMode = 0;
  int rows = 0;
  int columns = 0;
  // From 1, as the BIOS keeps them for page 0.
  int cursorRow = 0;
  int cursorColumn = 0;
  // The cursor's scan lines as the BIOS keeps them (0040:0060).
  int cursorStartLine = 0;
  int cursorEndLine = 0;
  // The CRT controller's own cursor registers: bit 5 of the start
  // register switches the cursor off whatever the BIOS data says.
  int hardwareCursorStart = 0;
  int hardwareCursorEnd = 0;
  int activePage = 0;
  int border = -1;  // -1 when the adapter cannot tell
  // Character in the low byte, attribute in the high one, row by row.
  std::vector<std::uint16_t> cells;

  std::uint8_t character(int row, int column) const;
  std::uint8_t attribute(int row, int column) const;
  int foreground(int row, int column) const { return attribute(row, column) & 0x0f; }
  int background(int row, int column) const { return attribute(row, column) >> 4; }
  // The row's characters (code page 437), every column.
  std::string rowText(int row) const;
  bool cursorHidden() const { return (hardwareCursorStart & 0x20) != 0; }
  // Every row, trailing blanks cut, one per line: for failure messages.
  std::string text() const;
};

// nullopt when the bytes are not a whole SCRDUMP file.
std::optional<DosScreen> parseDosScreen(std::string_view bytes);

}  // namespace kolvex::testing::dos
