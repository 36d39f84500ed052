// The PC's own text display, where the console is one: its text display
// buffer of character and attribute cells, its cursor and its border, as
// the BIOS keeps them. The display form shows the screen model through it;
// the platform that has such a display hands one out in its console facts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/cursor_report.h"

namespace kolvex::screen {

// The display as found at start; nothing is changed by looking.
struct DisplayStart {
  int rows = 25;
  int columns = 80;
  // Where the cursor stands, from 1; 0 when the display is switched to a
  // text mode at the first change, which clears it.
  int cursorRow = 1;
  int cursorColumn = 1;
  // The display's mode is no text mode of 25, 43 or 50 rows: the first
  // change switches it to the standard 25-row text mode of its width.
  bool switchesMode = false;
  // The border is a register of its own that the BIOS sets (CGA and
  // monochrome adapters; an EGA or VGA has none of that kind).
  bool hasBorderRegister = false;
  // A monochrome display on an EGA or later, which shows no background but
  // black except in reverse video.
  bool egaMonochrome = false;
};

// A cell of the display: a code page 437 code and an attribute byte, bits
// 0-3 foreground, bits 4-6 background, bit 7 blink.
struct ScreenCell {
  std::uint8_t code = 32;
  std::uint8_t attribute = 7;

  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class VideoDisplay {
 public:
  virtual ~VideoDisplay() = default;

  virtual DisplayStart start() = 0;
  // To the standard 25-row text mode of the width start found; clears the
  // display and homes its cursor.
  virtual void switchToTextMode() = 0;
  // The cells of a row, from column 1, as many as cells holds.
  virtual void readRow(int row, std::span<ScreenCell> cells) = 0;
  // Cells from firstColumn on in a row.
  virtual void writeCells(int row, int firstColumn, std::span<const ScreenCell> cells) = 0;
  // Full-width rows top + 1 to bottom up by one; row bottom becomes fill.
  virtual void scrollUp(int top, int bottom, ScreenCell fill) = 0;
  // Every cell of full-width rows top to bottom becomes fill.
  virtual void fillRows(int top, int bottom, ScreenCell fill) = 0;
  virtual CursorPosition cursor() = 0;
  virtual void placeCursor(int row, int column) = 0;
  virtual void hideCursor() = 0;
  // The cursor's shape found at start, or the standard underline where it
  // was hidden or had its first scan line below its last.
  virtual void showCursor() = 0;
  virtual void setBorder(int color) = 0;
  virtual void ringBell() = 0;
  // Text through the operating system's console output: written at the
  // cursor as plain characters (a CR, an LF and a BEL act), wrapping at the
  // last column, a line feed on the last row scrolling the whole display,
  // each character taking the colours of the cell it lands in.
  virtual void writeConsoleText(std::string_view text) = 0;
};

}  // namespace kolvex::screen
