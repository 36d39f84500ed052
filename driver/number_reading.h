// Reading the description column from the command line. The rules are lenient
// (blanks inside, words after, "&H" prefixes, type characters) and fixed, so a
// column a sysop's batch file gives always means the same column.
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvex {

// A number as the command line gave it, kept exactly. Nothing is rounded
// until the column is made, and that rounding is done on integers, so the
// same text gives the same column on every platform, a 386 without a
// coprocessor included.
struct ExactNumber {
  bool negative = false;          // never set for zero
  std::uint64_t significand = 0;  // below 10^19: at most 19 significant digits
  std::int32_t scale = 0;         // the power of ten the significand is multiplied by

  bool operator==(const ExactNumber&) const = default;
};

// The numeric value of the text; raises errors::Overflow for a value too
// large for 53 significant bits and an 11-bit exponent, or
// errors::TypeMismatch.
ExactNumber textToNumber(std::string_view text);

// The value rounded to 53 significant bits, then to the nearest integer,
// halves to even; raises errors::Overflow outside -32,768 to 32,767. The
// first rounding is what makes 32767.49999999999999 a column too large:
// with 53 bits it is 32767.5.
std::int16_t columnFromNumber(const ExactNumber& number);

}  // namespace kolvex
