// Reading the description column from the command line the way the
// original BASIC run time read numbers, type characters included.
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvex {

// The numeric value of the text; raises 6 "Overflow" or 13 "Type mismatch".
double textToNumber(std::string_view text);

// The nearest integer, halves to even; raises 6 outside -32,768 to 32,767.
std::int16_t columnFromNumber(double value);

}  // namespace kolvex
