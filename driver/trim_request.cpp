/*
 * Splits the command tail at its first blank into an input name and a column, and derives the
 * output name from the input name.
 */
#include "driver/trim_request.h"

#include <array>

#include "driver/number_reading.h"
#include "driver/statement_points.h"
#include "driver/text_ops.h"
#include "runtime/statement_check.h"

namespace kolvex {
namespace {
constexpr std::array<std::string_view, 6> helpWords = {"", "?", "-?", "/?", "-H", "/H"};
}  // namespace

bool isHelpWord(std::string_view tail) {
  for (const std::string_view word : helpWords) {
    if (tail == word) return true;
  }
  return false;
}

bool isHelpRequest(std::string_view tail) {
  return isHelpWord(tail) || textFind(tail, " ") == 0;
}

TrimRequest parseTrimRequest(std::string_view tail) {
  TrimRequest request;
  statementCheck(points::findBlank);
  const std::int32_t blank = textFind(tail, " ");
  statementCheck(points::takeInputName);
  // For "NAMES.LST 34" blank is 10, so the name is the first 9 characters. Without a blank the
  // count is -1, which textLeft refuses.
  request.inputName = textTrimLeft(textTrimRight(textLeft(tail, blank - 1)));
  statementCheck(points::readColumn);
  request.descColumn =
      columnFromNumber(textToNumber(textTrimLeft(textTrimRight(textMid(tail, blank, 32767)))));
  statementCheck(points::deriveOutputName);
  request.outputName = deriveOutputName(request.inputName);
  return request;
}

std::string deriveOutputName(std::string_view inputName) {
  const std::int32_t dot = textFind(inputName, ".");
  // "A.B.C" has its first dot at 2 and gives "A.$$$".
  return textJoin(textMid(inputName, 1, dot - 1), ".$$$");
}

}  // namespace kolvex
