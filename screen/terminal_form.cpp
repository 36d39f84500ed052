#include "screen/terminal_form.h"

#include <algorithm>

#include "screen/console.h"

namespace kolvex::screen {
namespace {

constexpr int smallestModelRows = 25;
constexpr int smallestModelColumns = 80;
constexpr int largestModel = 255;
constexpr std::uint8_t startAttribute = 7;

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
  bool plain = true;
  // One unsigned comparison for 32 to 126, and no branch, for every byte.
  for (const char c : text) plain &= static_cast<unsigned char>(c - 32) < 95;
  return plain;
}

}  // namespace

TerminalForm::TerminalForm(const TerminalStart& start) {
  const int modelRows = std::clamp(start.terminalRows, smallestModelRows, largestModel);
  const int modelColumns = std::clamp(start.terminalColumns, smallestModelColumns, largestModel);
  model = makeScreenModel(modelColumns, modelRows);
  writer = makeTerminalWriter(start.outputFd, start.terminalRows, start.terminalColumns, modelRows,
                              start.colorMode, start.backgroundErase);
  if (start.cursorRow <= 0 || start.cursorColumn <= 0) {
    clearAtFirstChange_ = true;
    return;
  }
  const auto& modelRowOf = writer.rowMap.modelRowOf;
  const auto terminalRow = static_cast<std::size_t>(std::min(start.cursorRow, writer.rows));
  const int modelRow = modelRowOf[terminalRow];
  model.cursorRow = modelRow != 0 ? modelRow : modelRows;
  model.cursorColumn = std::min(start.cursorColumn, modelColumns);
  if (model.cursorRow == modelRows) {
    model.cursorRow = modelRows - 1;
    startScrollPending_ = true;
  }
}

void TerminalForm::showRun(GlyphRun& run) {
  if (!run.active) return;
  showCells(writer, model, run.row, run.firstColumn, run.lastColumn);
  run.active = false;
}

void TerminalForm::lineEnd() {
  model.cursorColumn = 1;
  if (model.cursorRow == model.rows) model.cursorRow = model.windowBottom;
  if (model.cursorRow == model.windowBottom) {
    scrollUp(model, model.windowTop, model.windowBottom, model.attribute);
    showScrollUp(writer, model, model.windowTop, model.windowBottom);
  } else {
    ++model.cursorRow;
  }
}

void TerminalForm::blankShown(int top, int bottom, std::uint8_t attribute) {
  blankRows(model, top, bottom, attribute);
  showBlankRows(writer, model, top, bottom);
}

void TerminalForm::clearWindowAndLastRow() {
  blankShown(model.windowTop, model.windowBottom, model.attribute);
  if (model.windowBottom != model.rows) blankShown(model.rows, model.rows, model.attribute);
  model.cursorRow = model.windowTop;
  model.cursorColumn = 1;
}

void TerminalForm::firstChange() {
  takeTerminal(writer);
  if (clearAtFirstChange_) blankShown(1, model.rows, startAttribute);
  if (startScrollPending_) {
    scrollUp(model, 1, model.rows - 1, startAttribute);
    showScrollUp(writer, model, 1, model.rows - 1);
  }
}

void TerminalForm::putGlyph(GlyphRun& run, std::uint8_t code) {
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

void TerminalForm::actOnControl(GlyphRun& run, std::uint8_t code) {
  if (code == 9) {
    // Blanks as glyphs, so the first one may wrap; on to the next tab stop.
    do {
      putGlyph(run, 32);
    } while (model.cursorColumn != model.width + 1 && (model.cursorColumn - 1) % 8 != 0);
    return;
  }
  showRun(run);
  switch (code) {
    case 7:
      ringBell(writer);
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

void TerminalForm::clear() {
  take();
  clearWindowAndLastRow();
}

void TerminalForm::printText(std::string_view text) {
  take();
  if (needsLineEndFirst(model.cursorColumn, model.width, text.size())) lineEnd();
  // Most echoed lines: plain text that fits in the row. The terminal gets
  // the text's own bytes.
  const auto leftInRow = static_cast<std::size_t>(model.width + 1 - model.cursorColumn);
  if (!text.empty() && text.size() <= leftInRow && isPlainAscii(text)) {
    ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
    for (const char c : text) *cell++ = ScreenCell{static_cast<std::uint8_t>(c), model.attribute};
    showAsciiCells(writer, model.cursorRow, model.cursorColumn, text, model.attribute);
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
    if (end > next) {
      ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
      for (std::size_t i = next; i < end; ++i, ++cell) {
        *cell = ScreenCell{static_cast<std::uint8_t>(text[i]), model.attribute};
      }
      model.cursorColumn += static_cast<int>(end - next);
      run.lastColumn = model.cursorColumn - 1;
      next = end;
    }
  }
  showRun(run);
}

void TerminalForm::endLine() {
  take();
  lineEnd();
}

void TerminalForm::printLine(std::string_view text) {
  printText(text);
  endLine();
}

void TerminalForm::printLine(std::span<const std::string_view> pieces, bool /*holdsLineBreaks*/) {
  printLine(joined(pieces));
}

void TerminalForm::setWindow(std::int16_t top, std::int16_t bottom) {
  if (top < 1 || top > bottom || bottom > model.rows) refuseArgument();
  take();
  model.windowTop = top;
  model.windowBottom = bottom;
  model.cursorRow = top;
  model.cursorColumn = 1;
  pinRows(writer, model, top - 1);
}

void TerminalForm::resetWindow() {
  take();
  model.windowTop = 1;
  model.windowBottom = model.rows;
  model.cursorRow = 1;
  model.cursorColumn = 1;
}

void TerminalForm::writeReportText(std::string_view text) {
  if (!taken()) {
    // Nothing of the terminal is the model's yet: the text lands on
    // whatever the shell left there, in its colours.
    writer.pending += text;
  } else {
    showRawText(writer, model, text);
  }
}

void TerminalForm::handBack() {
  if (taken()) handBackTerminal(writer, model);
  flush();
}

void TerminalForm::retake() {
  if (!taken()) return;
  // The terminal may have changed size while the job was stopped.
  const std::optional<CursorPosition> size = terminalSize(writer.fd);
  resizeTerminal(writer, size ? size->row : writer.rows, size ? size->column : writer.columns,
                 model.rows);
  repaintAll(writer, model);
  flush();
}

void TerminalForm::flush() {
  screen::flush(writer);
}

void TerminalForm::flushIfDue() {
  if (flushDue(writer.pending.size())) flush();
}

}  // namespace kolvex::screen
