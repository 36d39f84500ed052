#include "screen/plain_form.h"

#include "text/line_pieces.h"

namespace kolvex::screen {
namespace {

constexpr int plainColumns = 80;
constexpr int plainRows = 25;

}  // namespace

PlainForm::PlainForm(int outputFd, ConsoleClear clearConsole, bool outputIsTerminal)
    : clearConsole_(clearConsole) {
  model = makeCellFreeModel(plainColumns, plainRows);
  output.fd = outputFd;
  output.toTerminal = outputIsTerminal;
}

void PlainForm::clear() {
  take();
  // A redirected run still clears the console it was started from.
  if (clearConsole_ != nullptr) clearConsole_();
}

// The fit rule on the output's column, before a text of that length; every
// echoed line starts here, so it is not a call of its own.
inline void PlainForm::startText(std::size_t length) {
  take();
  if (needsLineEndFirst(output.column, model.width, length)) writePlainLineEnd(output);
}

void PlainForm::printText(std::string_view text) {
  startText(text.size());
  writePlainText(output, text);
}

void PlainForm::endLine() {
  take();
  writePlainLineEnd(output);
}

void PlainForm::printLine(std::string_view text) {
  startText(text.size());
  writePlainLine(output, text);
}

void PlainForm::printLine(const LinePieces& pieces, bool holdsLineBreaks) {
  startText(pieces.length());
  if (output.toTerminal || holdsLineBreaks) {
    // Byte by byte, piece after piece: the bytes the joined line would
    // give, without a second copy of it.
    for (const std::string_view piece : pieces) writePlainText(output, piece);
    writePlainLineEnd(output);
    return;
  }
  // The echo of most lines into a file or a pipe: nothing in them to
  // translate, so their pieces leave as they are.
  writeUntranslatedLine(output, pieces);
}

void PlainForm::setWindow(std::int16_t /*top*/, std::int16_t /*bottom*/) {}

void PlainForm::resetWindow() {}

void PlainForm::writeReportText(std::string_view text) {
  output.pending += text;
}

void PlainForm::followReportLineEnd() {
  ScreenForm::followReportLineEnd();
  output.column = 1;
}

void PlainForm::handBack() {
  flush();
}

void PlainForm::retake() {}

void PlainForm::flush() {
  screen::flush(output);
}

void PlainForm::flushIfDue() {
  if (output.toTerminal && flushDue(output.pending.size())) flush();
}

}  // namespace kolvex::screen
