#include "screen/display_form.h"

#include <algorithm>

namespace kolvex::screen {

DisplayForm::DisplayForm(VideoDisplay& display) : display_(&display) {
  const DisplayStart start = display.start();
  switchesMode_ = start.switchesMode;
  hasBorderRegister_ = start.hasBorderRegister;
  egaMonochrome_ = start.egaMonochrome;
  if (switchesMode_) {
    // The switch clears the display; until then it holds no text to keep.
    startModel(start.columns, start.rows, 0, 0);
    return;
  }
  startModel(start.columns, start.rows, start.cursorRow, start.cursorColumn);
  readDisplay();
}

void DisplayForm::readDisplay() {
  for (int row = 1; row <= model.rows; ++row) {
    display_->readRow(row,
                      std::span(&cellAt(model, row, 1), static_cast<std::size_t>(model.width)));
  }
}

void DisplayForm::showCells(int row, int firstColumn, int lastColumn) {
  reportTextLast_ = false;
  display_->writeCells(row, firstColumn,
                       std::span(&cellAt(model, row, firstColumn),
                                 static_cast<std::size_t>(lastColumn - firstColumn + 1)));
}

void DisplayForm::showAsciiCells(int row, int firstColumn, std::string_view text,
                                 std::uint8_t /*attribute*/) {
  showCells(row, firstColumn, firstColumn + static_cast<int>(text.size()) - 1);
}

void DisplayForm::showScrollUp(int top, int bottom) {
  reportTextLast_ = false;
  display_->scrollUp(top, bottom, cellAt(model, bottom, 1));
}

void DisplayForm::showBlankRows(int top, int bottom) {
  reportTextLast_ = false;
  display_->fillRows(top, bottom, cellAt(model, top, 1));
}

void DisplayForm::ringBell() {
  display_->ringBell();
}

void DisplayForm::takeShow() {
  if (switchesMode_) display_->switchToTextMode();
  display_->hideCursor();
  cursorHidden_ = true;
}

void DisplayForm::colorsSet() {
  // A monochrome display on an EGA shows a background only in reverse
  // video (black on white); any other pair gets black, so that its text
  // stays readable there.
  if (egaMonochrome_ && !((model.foreground & 7) == 0 && (model.background & 7) == 7)) {
    model.background = 0;
    model.attribute = attributeOf(model.foreground, model.background);
  }
  // Where the border is a register of its own, a bright background shows
  // in the border's intensity bit.
  if (hasBorderRegister_) display_->setBorder(model.border + (model.background >= 8 ? 16 : 0));
}

void DisplayForm::writeReportText(std::string_view text) {
  // Report text goes on where the last of it ended; otherwise it starts at
  // the model's cursor. Before the first change the display's cursor is
  // still the shell's, and so is the place.
  if (taken() && !reportTextLast_) {
    display_->placeCursor(model.cursorRow, std::min(model.cursorColumn, model.width));
  }
  display_->writeConsoleText(text);
  reportTextLast_ = true;
  // The console output wrote characters into cells and may have scrolled
  // the whole display: what it shows now is the model's screen.
  readDisplay();
}

void DisplayForm::handBack() {
  if (!taken() || !cursorHidden_) return;
  // After report text the display's cursor stands where the text ended,
  // which is where the shell goes on.
  if (!reportTextLast_) {
    display_->placeCursor(model.cursorRow, std::min(model.cursorColumn, model.width));
  }
  display_->showCursor();
  cursorHidden_ = false;
}

void DisplayForm::retake() {
  // The display kept every cell meanwhile: only the cursor is hidden again.
  if (!taken() || cursorHidden_) return;
  display_->hideCursor();
  cursorHidden_ = true;
}

}  // namespace kolvex::screen
