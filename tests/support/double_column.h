// The column of an exact number worked out in floating point: the decimal
// value rounded to the nearest double by the C library's strtod, then to the
// nearest integer, halves to even, by nearbyint. The tests and the fuzz
// target hold the integer rounding of columnFromNumber against it, on Linux,
// whose strtod rounds correctly.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/number_reading.h"

namespace kolvex::testing {

struct DoubleColumn {
  bool infinite = false;               // no finite double: textToNumber raises Overflow
  std::optional<std::int16_t> column;  // nothing: columnFromNumber raises Overflow
};

DoubleColumn columnByDouble(const ExactNumber& number);

}  // namespace kolvex::testing
