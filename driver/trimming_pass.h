// The work proper: every entry line loses the columns between its name
// field and its description; other lines pass unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/trim_request.h"
#include "text/line_pieces.h"

namespace kolvex {

inline constexpr std::size_t nameFieldWidth = 12;

// The line to write, as the pieces it is joined from. They lie in the line
// as read (but for the two blanks), so they last as long as its bytes do.
struct TrimmedLine {
  std::array<std::string_view, 3> parts{};
  std::size_t partCount = 0;
  std::size_t length = 0;

  LinePieces pieces() const { return {{parts.data(), partCount}, length}; }
};

// An entry line becomes its first 12 characters, two blanks, and the rest
// from descColumn on; any other line stays as it is. Raises
// errors::IllegalFunctionCall for a column below 1 or a result over 32,767
// characters.
TrimmedLine trimLine(std::string_view line, std::int16_t descColumn);

// Returns at the end of the input; both files stay open.
void runTrimmingPass(const TrimRequest& request);

}  // namespace kolvex
