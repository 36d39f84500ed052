// The per-line rule on arbitrary lines and columns, against the rule as
// written: a line that begins with a blank is left alone; any other becomes
// its first 12 characters, two blanks and the rest from the column on; the
// only refusal is Illegal function call, for a column below 1 or a result
// over 32,767 characters.
//
// Input: two bytes of the column (little-endian, signed), one byte of a
// repeat count (repeatCount), then the line. The line is preceded by its first byte that
// many times more, so that lines near the length limit need no long inputs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/text_ops.h"
#include "driver/trimming_pass.h"
#include "fuzz_support.h"

namespace kolvex::fuzz {
namespace {

struct Trimmed {
  std::optional<int> error;
  std::string line;
};

Trimmed trimmedByTheRule(const std::string& line, int column) {
  if (!line.empty() && line.front() == ' ') return {std::nullopt, line};
  if (column < 1) return {5, {}};
  const auto from = static_cast<std::size_t>(column - 1);
  std::string result = line.substr(0, 12) + "  ";
  if (from < line.size()) result += line.substr(from);
  if (result.size() > longestText) return {5, {}};
  return {std::nullopt, result};
}

}  // namespace
}  // namespace kolvex::fuzz

using namespace kolvex::fuzz;

// The entry point libFuzzer calls, by its fixed name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
  InputReader input(data, size);
  const auto column = static_cast<std::int16_t>(input.word());
  const std::size_t repeats = repeatCount(input.byte());
  const std::string_view given = input.rest();
  std::string line;
  if (!given.empty()) line.assign(repeats, given.front());
  line += given;

  const Trimmed expected = trimmedByTheRule(line, column);
  Trimmed actual;
  actual.error = raisedError([&] {
    const kolvex::TrimmedLine trimmed = kolvex::trimLine(line, column);
    for (const std::string_view piece : trimmed.pieces()) actual.line += piece;
  });

  const std::string detail = "column " + std::to_string(column) + ", line " + shownBytes(line);
  require(
      actual.error == expected.error, "Illegal function call exactly when the rule says",
      detail + ": expected " + shownError(expected.error) + ", got " + shownError(actual.error));
  if (!expected.error) {
    require(
        actual.line == expected.line, "the line is rewritten as the rule says",
        detail + ": expected " + shownBytes(expected.line) + ", got " + shownBytes(actual.line));
  }
  return 0;
}
