/*
 * Builds the screen model and changes its cells in bulk. Cells lie row by row in one vector, so
 * blanking and scrolling work on contiguous stretches, and rows outside the given range stay
 * untouched.
 */
#include "screen/screen_model.h"

#include <algorithm>
#include <cstring>

namespace kolvex::screen {

ScreenModel makeCellFreeModel(int width, int rows) {
  ScreenModel model;
  model.width = width;
  model.rows = rows;
  model.windowTop = 1;
  // A one-row screen still gets a window of one row.
  model.windowBottom = std::max(1, rows - 1);
  return model;
}

ScreenModel makeScreenModel(int width, int rows) {
  ScreenModel model = makeCellFreeModel(width, rows);
  model.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows),
                     ScreenCell{});
  return model;
}

// Foreground 20 on background 9 gives 0x94: blink 0x80, background 1 as 0x10, foreground 4.
std::uint8_t attributeOf(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | blink);
}

void blankRows(ScreenModel& model, int top, int bottom, std::uint8_t attribute) {
  if (bottom < top) return;
  ScreenCell* const first = &cellAt(model, top, 1);
  const auto count =
      static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(model.width);
  // Each copy doubles the blanks: this runs for every line the echo scrolls.
  first[0] = ScreenCell{32, attribute};
  // For one row of 80 the filled part grows 1, 2, 4 up to 64, and the last copy is cut to 16.
  for (std::size_t filled = 1; filled < count; filled *= 2) {
    std::memcpy(first + filled, first, std::min(filled, count - filled) * sizeof(ScreenCell));
  }
}

void scrollUp(ScreenModel& model, int top, int bottom, std::uint8_t attribute) {
  if (bottom > top) {
    const auto destination =
        model.cells.begin() + static_cast<std::ptrdiff_t>(top - 1) * model.width;
    // The ranges overlap, which a forward copy allows because the destination starts before the
    // source.
    std::copy(destination + model.width,
              model.cells.begin() + static_cast<std::ptrdiff_t>(bottom) * model.width, destination);
  }
  blankRows(model, bottom, bottom, attribute);
}

}  // namespace kolvex::screen
