/*
 * Writes the number as decimal text, lets strtod and nearbyint round it, and checks the range
 * before narrowing to 16 bits.
 */
#include "support/double_column.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kolvex::testing {

DoubleColumn columnByDouble(const ExactNumber& number) {
  const std::string exact = std::to_string(number.significand) + "e" + std::to_string(number.scale);
  const double magnitude = std::strtod(exact.c_str(), nullptr);
  DoubleColumn result;
  result.infinite = std::isinf(magnitude);
  // nearbyint follows the thread's rounding mode, so halves go to even only under FE_TONEAREST:
  // 2.5 gives 2, 3.5 gives 4.
  const int previousRounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(number.negative ? -magnitude : magnitude);
  std::fesetround(previousRounding);
  // Infinity fails this test too; 32767.5 rounds to 32768 and leaves the column empty.
  if (rounded >= -32768.0 && rounded <= 32767.0) {
    result.column = static_cast<std::int16_t>(rounded);
  }
  return result;
}

}  // namespace kolvex::testing
