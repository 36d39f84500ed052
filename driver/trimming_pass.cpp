#include "driver/trimming_pass.h"

#include <algorithm>
#include <string>

#include "driver/statement_points.h"
#include "driver/status_screen.h"
#include "driver/text_ops.h"
#include "errors/run_error.h"
#include "files/line_files.h"
#include "host/text_storage.h"
#include "runtime/statement_check.h"

namespace kolvex {

namespace {

// What substr gives, without its check of a start that lies inside here
// anyway: every line passes through.
std::string_view firstBytes(std::string_view text, std::size_t count) {
  return {text.data(), std::min(text.size(), count)};
}

std::string_view bytesFrom(std::string_view text, std::size_t start) {
  text.remove_prefix(std::min(text.size(), start));
  return text;
}

}  // namespace

TrimmedLine trimLine(std::string_view line, std::int16_t descColumn) {
  if (!line.empty() && line.front() == ' ') return {{line}, 1, line.size()};
  if (descColumn < 1) raiseRunError(errors::IllegalFunctionCall);

  static constexpr std::string_view twoBlanks = "  ";
  const std::string_view nameField = firstBytes(line, nameFieldWidth);
  const std::string_view description = bytesFrom(line, static_cast<std::size_t>(descColumn - 1));
  const std::size_t length = nameField.size() + twoBlanks.size() + description.size();
  if (length > longestText) raiseRunError(errors::IllegalFunctionCall);
  // Most lists have blanks after the name field already: the field and
  // the two blanks are then one piece of the line.
  const std::string_view fieldAndBlanks = firstBytes(line, nameFieldWidth + twoBlanks.size());
  if (fieldAndBlanks.size() == nameFieldWidth + twoBlanks.size() &&
      fieldAndBlanks.ends_with(twoBlanks)) {
    if (description.empty()) return {{fieldAndBlanks}, 1, length};
    return {{fieldAndBlanks, description}, 2, length};
  }
  if (description.empty()) return {{nameField, twoBlanks}, 2, length};
  return {{nameField, twoBlanks, description}, 3, length};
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

  // Holds only the lines that the input's buffer cannot show whole. Room
  // for the longest is taken once, before the first line: a store that grew
  // as lines came would need its old and its new block at once, and the
  // DOS build's data segment cannot hold two long ones.
  std::string lineStorage;
  if (!makeRoomForText(lineStorage, longestLine)) raiseRunError(errors::OutOfStringSpace);
  for (;;) {
    statementCheck(points::testEndOfInput);
    if (atEndOfFile(inputNumber) == -1) return;
    statementCheck(points::readInputLine);
    const LineText line = readLine(inputNumber, lineStorage);
    statementCheck(points::trimInputLine);
    const TrimmedLine trimmed = trimLine(line.text, request.descColumn);
    statementCheck(points::writeOutputLine);
    writeLine(outputNumber, trimmed.pieces());
    statementCheck(points::echoOutputLine);
    echoLine(trimmed.pieces(), line.holdsLineBreaks);
  }
}

}  // namespace kolvex
