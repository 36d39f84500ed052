// The work proper: every entry line loses the columns between its name
// field and its description; other lines pass unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "driver/trim_request.h"

namespace kolvex {

inline constexpr std::size_t nameFieldWidth = 12;

// Rewrites an entry line in place: its first 12 characters, two blanks,
// and the rest from descColumn on. Raises 5 for a column below 1 or a
// result over 32,767 characters.
void trimLine(std::string& line, std::int16_t descColumn);

// Returns at the end of the input; both files stay open.
void runTrimmingPass(const TrimRequest& request);

}  // namespace kolvex
