/*
 * Carries the screen's changes to a terminal: the show overrides hand the model and the writer to
 * the writer's free functions, which append bytes to writer.pending until a flush sends them.
 * Report text, handing back and retaking depend on taken(), since before that the terminal still
 * shows the shell's content.
 */
#include "screen/terminal_form.h"

#include <algorithm>

#include "host/console.h"

namespace kolvex::screen {
namespace {

constexpr int smallestModelRows = 25;
constexpr int smallestModelColumns = 80;
constexpr int largestModel = 255;

}  // namespace

TerminalForm::TerminalForm(const TerminalStart& start) {
  // A 24 by 100 terminal gets a 25 by 100 model, a 60 by 300 one 60 by 255; the writer gets the
  // real size and maps rows between the two.
  const int modelRows = std::clamp(start.terminalRows, smallestModelRows, largestModel);
  const int modelColumns = std::clamp(start.terminalColumns, smallestModelColumns, largestModel);
  writer = makeTerminalWriter(start.outputFd, start.terminalRows, start.terminalColumns, modelRows,
                              start.colorMode, start.backgroundErase);
  if (start.cursorRow <= 0 || start.cursorColumn <= 0) {
    startModel(modelColumns, modelRows, 0, 0);
    return;
  }
  // A terminal row that shows no model row stands for the last one.
  const auto terminalRow = static_cast<std::size_t>(std::min(start.cursorRow, writer.rows));
  const int modelRow = writer.rowMap.modelRowOf[terminalRow];
  startModel(modelColumns, modelRows, modelRow != 0 ? modelRow : modelRows, start.cursorColumn);
}

void TerminalForm::showCells(int row, int firstColumn, int lastColumn) {
  // Unqualified, the name would find this member, which hides the writer's function.
  screen::showCells(writer, model, row, firstColumn, lastColumn);
}

void TerminalForm::showAsciiCells(int row, int firstColumn, std::string_view text,
                                  std::uint8_t attribute) {
  screen::showAsciiCells(writer, row, firstColumn, text, attribute);
}

void TerminalForm::showScrollUp(int top, int bottom) {
  screen::showScrollUp(writer, model, top, bottom);
}

void TerminalForm::showBlankRows(int top, int bottom) {
  screen::showBlankRows(writer, model, top, bottom);
}

void TerminalForm::ringBell() {
  screen::ringBell(writer);
}

void TerminalForm::takeShow() {
  takeTerminal(writer);
}

void TerminalForm::windowSet(int top) {
  // A window from row 5 pins rows 1 to 4; pinRows ignores a count no larger than the present one.
  pinRows(writer, model, top - 1);
}

void TerminalForm::writeReportText(std::string_view text) {
  if (!taken()) {
    // Nothing of the terminal is the model's yet: the text lands on
    // whatever the shell left there, in its colours.
    writer.pending += text;
  } else {
    // This also stores the characters in the model's cells, so a later repaint keeps the report.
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
  // Must precede the repaint: it rebuilds the row map and forgets the cursor, colours and scroll
  // region, so repaintAll sends them anew.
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
