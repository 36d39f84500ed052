// How a failing test shows an ExactNumber: its digits, then the power of
// ten they are scaled by.
#pragma once

#include <ostream>

#include "driver/number_reading.h"

namespace kolvex {

// GoogleTest shows a value in a failure through a function of this name.
// NOLINTNEXTLINE(readability-identifier-naming)
inline void PrintTo(const ExactNumber& number, std::ostream* out) {
  *out << (number.negative ? "-" : "") << number.significand << "E" << number.scale;
}

}  // namespace kolvex
