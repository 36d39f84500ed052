/*
 * Turns printed text, clears and window changes into changes of the model's cells and cursor, and
 * passes changed cells on through the show operations. A public operation first calls take(),
 * after any argument check, so that firstChange runs once before anything else is shown. Glyphs
 * gather in a GlyphRun and are shown as one stretch, so whatever scrolls, clears or moves the
 * cursor must show the run first. The cursor may rest one column past the row, where the wrap
 * waits for the next glyph.
 */
#include "screen/printing_form.h"

#include <algorithm>

namespace kolvex::screen {
namespace {

constexpr std::uint8_t startAttribute = 7;

// From the last column or a pending wrap the cursor goes to column 1 of the next window row; on
// the window's bottom row or outside the window it stays put.
void cursorRight(ScreenModel& model) {
  if (model.cursorColumn + 1 <= model.width) {
    ++model.cursorColumn;
  } else if (inWindow(model, model.cursorRow) && model.cursorRow < model.windowBottom) {
    ++model.cursorRow;
    model.cursorColumn = 1;
  }
}

void cursorLeft(ScreenModel& model) {
  if (model.cursorColumn > 1) {
    --model.cursorColumn;
  } else if (inWindow(model, model.cursorRow) && model.cursorRow > model.windowTop) {
    --model.cursorRow;
    model.cursorColumn = model.width;
  }
}

// Codes 7, 9 to 13 and 28 to 31 act; the rest are glyphs.
constexpr bool isControl(std::uint8_t code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// Printable ASCII is its own glyph on every terminal.
bool isPlainAscii(std::string_view text) {
  // Codes below 32 wrap round to large values: 31 becomes 255 and fails, 126 becomes 94 and
  // passes, 127 becomes 95 and fails.
  bool plain = true;
  // One unsigned comparison for 32 to 126, and no branch, for every byte.
  for (const char c : text) plain &= static_cast<unsigned char>(c - 32) < 95;
  return plain;
}

}  // namespace

void PrintingForm::startModel(int columns, int rows, int cursorRow, int cursorColumn) {
  model = makeScreenModel(columns, rows);
  startScrollPending_ = false;
  clearAtFirstChange_ = cursorRow <= 0 || cursorColumn <= 0;
  // An unknown position leaves no scroll pending, so the clear and the start scroll never both
  // run.
  if (clearAtFirstChange_) return;
  model.cursorRow = std::min(cursorRow, rows);
  model.cursorColumn = std::min(cursorColumn, columns);
  if (model.cursorRow == rows) {
    model.cursorRow = rows - 1;
    startScrollPending_ = true;
  }
}

void PrintingForm::showRun(GlyphRun& run) {
  if (!run.active) return;
  showCells(run.row, run.firstColumn, run.lastColumn);
  run.active = false;
}

void PrintingForm::lineEnd() {
  model.cursorColumn = 1;
  // The last row may lie outside the window. With window 1 to 24 of 25 rows, a line end on row 25
  // goes to row 24, and the next test then scrolls the window and leaves the cursor there.
  if (model.cursorRow == model.rows) model.cursorRow = model.windowBottom;
  if (model.cursorRow == model.windowBottom) {
    scrollUp(model, model.windowTop, model.windowBottom, model.attribute);
    showScrollUp(model.windowTop, model.windowBottom);
  } else {
    ++model.cursorRow;
  }
}

void PrintingForm::blankShown(int top, int bottom, std::uint8_t attribute) {
  blankRows(model, top, bottom, attribute);
  showBlankRows(top, bottom);
}

void PrintingForm::clearWindowAndLastRow() {
  blankShown(model.windowTop, model.windowBottom, model.attribute);
  if (model.windowBottom != model.rows) blankShown(model.rows, model.rows, model.attribute);
  model.cursorRow = model.windowTop;
  model.cursorColumn = 1;
}

void PrintingForm::firstChange() {
  // The form must have its output before the clear or the scroll below is shown.
  takeShow();
  if (clearAtFirstChange_) blankShown(1, model.rows, startAttribute);
  if (startScrollPending_) {
    scrollUp(model, 1, model.rows - 1, startAttribute);
    showScrollUp(1, model.rows - 1);
  }
}

// A pending wrap is carried out before the cell is written: at width 80 a glyph in column 80
// leaves the cursor at 81, and the next one ends the line and lands in column 1. The run is shown
// first because lineEnd may scroll its row away.
void PrintingForm::putGlyph(GlyphRun& run, std::uint8_t code) {
  if (model.cursorColumn == model.width + 1) {
    showRun(run);
    lineEnd();
  }
  cellAt(model, model.cursorRow, model.cursorColumn) = ScreenCell{code, model.attribute};
  if (!run.active) {
    run.active = true;
    run.row = model.cursorRow;
    run.firstColumn = model.cursorColumn;
  }
  run.lastColumn = model.cursorColumn;
  ++model.cursorColumn;
}

void PrintingForm::actOnControl(GlyphRun& run, std::uint8_t code) {
  // From column 1 a tab writes eight blanks and stops at column 9; from column 78 of 80 it writes
  // three and leaves the wrap pending. The blanks join the current run.
  if (code == 9) {
    // Blanks as glyphs, so the first one may wrap; on to the next tab stop.
    do {
      putGlyph(run, 32);
    } while (model.cursorColumn != model.width + 1 && (model.cursorColumn - 1) % 8 != 0);
    return;
  }
  // A run stands for neighbouring cells of one row, so it is shown before the cursor jumps or rows
  // move.
  showRun(run);
  switch (code) {
    case 7:
      ringBell();
      break;
    case 10:
    case 13:
      lineEnd();
      break;
    case 11:
      model.cursorRow = model.windowTop;
      model.cursorColumn = 1;
      break;
    case 12:
      clearWindowAndLastRow();
      break;
    case 28:
      cursorRight(model);
      break;
    case 29:
      cursorLeft(model);
      break;
    case 30:
      if (inWindow(model, model.cursorRow) && model.cursorRow > model.windowTop) {
        --model.cursorRow;
      }
      break;
    case 31:
      if (inWindow(model, model.cursorRow) && model.cursorRow < model.windowBottom) {
        ++model.cursorRow;
      }
      break;
    default:
      break;
  }
}

void PrintingForm::clear() {
  take();
  clearWindowAndLastRow();
}

// The fit rule on the cursor's column, before a text of that length.
void PrintingForm::startText(std::size_t length) {
  take();
  if (needsLineEndFirst(model.cursorColumn, model.width, length)) lineEnd();
}

void PrintingForm::printText(std::string_view text) {
  startText(text.size());
  printRest(text);
}

void PrintingForm::printRest(std::string_view text) {
  // Most echoed lines: plain text that fits in the row, shown as the text's
  // own bytes.
  const auto leftInRow = static_cast<std::size_t>(model.width + 1 - model.cursorColumn);
  // With a wrap pending leftInRow is 0, so the text takes the loop below, where putGlyph does the
  // wrap.
  if (!text.empty() && text.size() <= leftInRow && isPlainAscii(text)) {
    ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
    for (const char c : text) *cell++ = ScreenCell{static_cast<std::uint8_t>(c), model.attribute};
    showAsciiCells(model.cursorRow, model.cursorColumn, text, model.attribute);
    model.cursorColumn += static_cast<int>(text.size());
    return;
  }
  GlyphRun run;
  std::size_t next = 0;
  while (next < text.size()) {
    const auto code = static_cast<std::uint8_t>(text[next]);
    if (isControl(code)) {
      actOnControl(run, code);
      ++next;
      continue;
    }
    putGlyph(run, code);
    ++next;
    // The glyphs that follow on the same row go in as one stretch.
    const auto room = static_cast<std::size_t>(model.width + 1 - model.cursorColumn);
    std::size_t end = next;
    while (end < text.size() && end - next < room &&
           !isControl(static_cast<std::uint8_t>(text[end]))) {
      ++end;
    }
    // After a glyph in the last column room is 0 and this is skipped; cellAt at width + 1 would
    // name a cell of the next row.
    if (end > next) {
      ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
      for (std::size_t i = next; i < end; ++i, ++cell) {
        *cell = ScreenCell{static_cast<std::uint8_t>(text[i]), model.attribute};
      }
      model.cursorColumn += static_cast<int>(end - next);
      // putGlyph has started the run on this row, so only its end moves.
      run.lastColumn = model.cursorColumn - 1;
      next = end;
    }
  }
  showRun(run);
}

void PrintingForm::endLine() {
  take();
  lineEnd();
}

void PrintingForm::printLine(std::string_view text) {
  printText(text);
  endLine();
}

// The pieces one after another, with the fit rule on their whole length:
// the same cells as the line joined, without a second copy of a line that
// may be 32,766 characters long.
void PrintingForm::printLine(const LinePieces& pieces, bool /*holdsLineBreaks*/) {
  // At column 71 of 80, two pieces of 6 make 12 against 10 free columns, so the line ends first
  // although the first piece alone would fit.
  startText(pieces.length());
  for (const std::string_view piece : pieces) printRest(piece);
  endLine();
}

void PrintingForm::setWindow(std::int16_t top, std::int16_t bottom) {
  // Checked before take, so a refused window does not set off the first change.
  if (top < 1 || top > bottom || bottom > model.rows) refuseArgument();
  take();
  model.windowTop = top;
  model.windowBottom = bottom;
  model.cursorRow = top;
  model.cursorColumn = 1;
  windowSet(top);
}

void PrintingForm::resetWindow() {
  take();
  // Unlike the start-up window this one includes the last row, so a line end there scrolls the
  // whole screen.
  model.windowTop = 1;
  model.windowBottom = model.rows;
  model.cursorRow = 1;
  model.cursorColumn = 1;
}

}  // namespace kolvex::screen
