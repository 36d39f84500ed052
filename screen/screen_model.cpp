#include "screen/screen_model.h"

#include <algorithm>

namespace kolvex::screen {

ScreenModel makeScreenModel(int width, int rows) {
  ScreenModel model;
  model.width = width;
  model.rows = rows;
  model.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows),
                     ScreenCell{});
  model.windowTop = 1;
  model.windowBottom = std::max(1, rows - 1);
  return model;
}

std::uint8_t attributeOf(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | blink);
}

void blankRows(ScreenModel& model, int top, int bottom, std::uint8_t attribute) {
  const auto first = model.cells.begin() + static_cast<std::ptrdiff_t>(top - 1) * model.width;
  const auto last = model.cells.begin() + static_cast<std::ptrdiff_t>(bottom) * model.width;
  std::fill(first, last, ScreenCell{32, attribute});
}

void scrollUp(ScreenModel& model, int top, int bottom, std::uint8_t attribute) {
  if (bottom > top) {
    const auto destination =
        model.cells.begin() + static_cast<std::ptrdiff_t>(top - 1) * model.width;
    std::copy(destination + model.width,
              model.cells.begin() + static_cast<std::ptrdiff_t>(bottom) * model.width, destination);
  }
  blankRows(model, bottom, bottom, attribute);
}

}  // namespace kolvex::screen
