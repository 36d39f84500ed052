// What a trimming run works on, derived once from the command tail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvex {

struct TrimRequest {
  std::string inputName;
  std::int16_t descColumn = 0;
  std::string outputName;
};

// One of the words that ask for the usage text.
bool isHelpWord(std::string_view tail);

// A help word, or a tail with no blank to split at.
bool isHelpRequest(std::string_view tail);

// Raises errors::IllegalFunctionCall, errors::Overflow, errors::TypeMismatch
// or errors::OutOfStringSpace; the column is read before the output name.
TrimRequest parseTrimRequest(std::string_view tail);

// The input name up to its first "." followed by ".$$$"; raises
// errors::IllegalFunctionCall without a ".".
std::string deriveOutputName(std::string_view inputName);

}  // namespace kolvex
