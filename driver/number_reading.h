// Reading the description column from the command line. The rules are lenient
// (blanks inside, words after, "&H" prefixes, type characters) and fixed, so a
// column a sysop's batch file gives always means the same column.
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvex {

// The numeric value of the text; raises errors::Overflow or errors::TypeMismatch.
double textToNumber(std::string_view text);

// The nearest integer, halves to even; raises errors::Overflow outside -32,768
// to 32,767.
std::int16_t columnFromNumber(double value);

}  // namespace kolvex
