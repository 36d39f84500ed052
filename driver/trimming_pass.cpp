#include "driver/trimming_pass.h"

#include <cstring>

#include "driver/statement_points.h"
#include "driver/status_screen.h"
#include "driver/text_ops.h"
#include "errors/run_error.h"
#include "files/line_files.h"
#include "runtime/statement_check.h"

namespace kolvex {

void trimLine(std::string& line, std::int16_t descColumn) {
  if (!line.empty() && line.front() == ' ') return;
  if (descColumn < 1) raiseRunError(errors::IllegalFunctionCall);

  // The three pieces are all taken from the line as read; moving the
  // description before the blanks go in keeps that true when they overlap.
  const std::size_t kept = std::min(line.size(), nameFieldWidth);
  const auto descStart = static_cast<std::size_t>(descColumn - 1);
  const std::size_t descLength = descStart < line.size() ? line.size() - descStart : 0;
  const std::size_t trimmedLength = kept + 2 + descLength;
  if (trimmedLength > longestText) raiseRunError(errors::IllegalFunctionCall);

  if (trimmedLength > line.size()) line.resize(trimmedLength);
  if (descLength > 0) std::memmove(line.data() + kept + 2, line.data() + descStart, descLength);
  line[kept] = ' ';
  line[kept + 1] = ' ';
  line.resize(trimmedLength);
}

void runTrimmingPass(const TrimRequest& request) {
  statementCheck(points::takeInputNumber);
  const FileNumber inputNumber = nextFreeFileNumber();
  statementCheck(points::openInput);
  openLineFile(request.inputName, inputNumber, LineFileMode::Reading);
  statementCheck(points::takeOutputNumber);
  const FileNumber outputNumber = nextFreeFileNumber();
  statementCheck(points::openOutput);
  openLineFile(request.outputName, outputNumber, LineFileMode::Writing);

  std::string currentLine;
  for (;;) {
    statementCheck(points::testEndOfInput);
    if (atEndOfFile(inputNumber) == -1) return;
    statementCheck(points::readInputLine);
    readLine(inputNumber, currentLine);
    statementCheck(points::trimInputLine);
    trimLine(currentLine, request.descColumn);
    statementCheck(points::writeOutputLine);
    writeLine(outputNumber, currentLine);
    statementCheck(points::echoOutputLine);
    echoLine(currentLine);
  }
}

}  // namespace kolvex
