/*
 * Holds what the forms share: argument checks, colour and cursor changes, the fit rule and the
 * timing of buffered output. The setters check every argument before take(), so a refusal neither
 * alters the model nor sets off the first change.
 */
#include "screen/screen_form.h"

#include "errors/run_error.h"

namespace kolvex::screen {
namespace {

bool isByte(std::int16_t value) {
  return value >= 0 && value <= 255;
}

}  // namespace

void refuseArgument() {
  raiseRunError(errors::IllegalFunctionCall);
}

// At column 71 of 80 ten characters fit and eleven do not; with a wrap pending nothing is left, so
// one is too many. Column 1 is exempt, since a new row would give a longer text no more room.
bool needsLineEndFirst(int column, int width, std::size_t length) {
  const long left = static_cast<long>(width) - column + 1;
  return column != 1 && static_cast<long>(length) > left;
}

void ScreenForm::setColors(std::optional<std::int16_t> foreground,
                           std::optional<std::int16_t> background,
                           std::optional<std::int16_t> border) {
  if (!foreground && !background && !border) refuseArgument();
  const auto within = [](std::optional<std::int16_t> value, int highest) {
    return !value || (isByte(*value) && *value <= highest);
  };
  if (!within(foreground, 31) || !within(background, 15) || !within(border, 15)) {
    refuseArgument();
  }
  take();
  if (foreground) model.foreground = *foreground;
  if (background) model.background = *background;
  if (border) model.border = *border;
  model.attribute = attributeOf(model.foreground, model.background);
  colorsSet();
}

void ScreenForm::moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column) {
  if ((row && !isByte(*row)) || (column && !isByte(*column))) refuseArgument();
  // The last row is allowed even when it lies outside the window.
  if (row && (*row < 1 || (!inWindow(model, *row) && *row != model.rows))) refuseArgument();
  if (column && (*column < 1 || *column > model.width)) refuseArgument();
  take();
  if (row) model.cursorRow = *row;
  if (column) model.cursorColumn = *column;
}

// Takes the same steps as a printed line end, but on the window's bottom row the cursor simply
// stays.
void ScreenForm::followReportLineEnd() {
  model.cursorColumn = 1;
  if (model.cursorRow == model.rows) {
    model.cursorRow = model.windowBottom;
  } else if (model.cursorRow != model.windowBottom) {
    ++model.cursorRow;
  }
}

bool ScreenForm::flushDue(std::size_t buffered) {
  constexpr std::size_t dueBytes = std::size_t{16} * 1024;
  constexpr auto dueTime = std::chrono::milliseconds(10);
  const auto now = std::chrono::steady_clock::now();
  // Either 16 KiB or 10 ms is enough; a refusal leaves the time alone, so the wait is not
  // restarted.
  if (buffered < dueBytes && now - lastDueFlush_ < dueTime) return false;
  lastDueFlush_ = now;
  return true;
}

}  // namespace kolvex::screen
