// What the screen holds, as the PC text console holds it: cells of a code
// and an attribute, the cursor with its pending wrap, the text window and
// the current colours. The model alone decides; a terminal or a display
// buffer is only told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/video_display.h"

namespace kolvex::screen {

struct ScreenModel {
  int width = 80;
  int rows = 25;
  std::vector<ScreenCell> cells;  // row by row, rows * width
  int cursorRow = 1;
  // 1 to width + 1; width + 1 means the wrap is pending.
  int cursorColumn = 1;
  int windowTop = 1;
  int windowBottom = 24;
  int foreground = 7;
  int background = 0;
  int border = 0;
  std::uint8_t attribute = 7;
};

// A model of blanks in light grey on black, with the start-up window (all
// rows but the last).
ScreenModel makeScreenModel(int width, int rows);
// The same window, cursor and colours with no cells, for a form that shows
// none: on DOS the room is the plain output's.
ScreenModel makeCellFreeModel(int width, int rows);

// Backgrounds 8 to 15 show as 0 to 7; foregrounds 16 to 31 blink.
std::uint8_t attributeOf(int foreground, int background);

inline ScreenCell& cellAt(ScreenModel& model, int row, int column) {
  return model.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(model.width) +
                     static_cast<std::size_t>(column - 1)];
}
inline const ScreenCell& cellAt(const ScreenModel& model, int row, int column) {
  return model.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(model.width) +
                     static_cast<std::size_t>(column - 1)];
}

inline bool inWindow(const ScreenModel& model, int row) {
  return row >= model.windowTop && row <= model.windowBottom;
}

// Every cell of rows top to bottom becomes a blank in the attribute.
void blankRows(ScreenModel& model, int top, int bottom, std::uint8_t attribute);

// Rows top + 1 to bottom move up one row; row bottom becomes blanks.
void scrollUp(ScreenModel& model, int top, int bottom, std::uint8_t attribute);

}  // namespace kolvex::screen
