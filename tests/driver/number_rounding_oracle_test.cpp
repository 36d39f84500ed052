// columnFromNumber, and the largest value textToNumber takes, held against
// the same roundings done in floating point (support/double_column.h) over
// generated numbers: many close to where the rounding to 53 bits moves a
// value onto or off n + 1/2, some close to the largest value, others spread
// at random. Each is written in one of the spellings the reading accepts,
// so the digits kept are checked on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "driver/number_reading.h"
#include "support/double_column.h"
#include "support/exact_number_print.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

constexpr int fractionBits = 54;
constexpr std::uint64_t fractionOne = std::uint64_t{1} << fractionBits;
constexpr std::uint64_t largestDigits = 1797693134862315807u;  // of 2^1024 - 2^970

std::uint64_t powerOfTen(int power) {
  std::uint64_t value = 1;
  for (int step = 0; step < power; ++step) value *= 10;
  return value;
}

class Generator {
 public:
  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  int between(int lowest, int highest) {
    return lowest + static_cast<int>(below(static_cast<std::uint64_t>(highest - lowest) + 1));
  }
  std::string digits(int count) {
    std::string text;
    for (int place = 0; place < count; ++place) text += static_cast<char>('0' + below(10));
    return text;
  }

  // whole + fraction / 2^54, cut to at most the given number of significant
  // digits, then moved by a few units of its last digit.
  ExactNumber near(std::uint32_t whole, std::uint64_t fraction, int significantDigits) {
    std::string all = whole == 0 ? "" : std::to_string(whole);
    const auto wholeDigits = static_cast<int>(all.size());
    while (fraction != 0) {
      fraction *= 10;
      all += static_cast<char>('0' + (fraction >> fractionBits));
      fraction &= fractionOne - 1;
    }
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return {false, 1, 0};
    const auto significant = static_cast<int>(all.size() - first);
    const int kept = std::min(significantDigits, significant);
    ExactNumber number;
    number.significand = std::stoull(all.substr(first, static_cast<std::size_t>(kept)));
    number.scale = (significant - kept) - (static_cast<int>(all.size()) - wholeDigits);
    nudge(number);
    return number;
  }

  void nudge(ExactNumber& number) {
    const std::uint64_t moved = number.significand + below(5) - 2;
    if (moved >= 1 && moved < powerOfTen(19)) number.significand = moved;
  }

  // Within a few units of the last digit from n + 1/2 - 2^(b - 53),
  // n + 1/2 or n + 1/2 + 2^(b - 53), b the power of two of n + 1/2.
  ExactNumber nearHalf() {
    const auto whole = static_cast<std::uint32_t>(below(32770));
    const int leadingBit = std::bit_width(2 * whole + 1) - 2;
    const std::uint64_t halfUnit = std::uint64_t{1} << (leadingBit + 1);  // of 2^-54
    const std::uint64_t fraction = fractionOne / 2 + (below(3) - 1) * halfUnit;
    return near(whole, fraction, below(4) == 0 ? between(1, 19) : 19);
  }

  ExactNumber nearWhole() {
    const auto whole = static_cast<std::uint32_t>(below(32770));
    const std::uint64_t offset = below(std::uint64_t{1} << 20);
    return near(whole, below(2) == 0 ? offset : fractionOne - 1 - offset, between(1, 19));
  }

  ExactNumber nearLargest() {
    const int kept = between(1, 19);
    ExactNumber number{false, largestDigits / powerOfTen(19 - kept), 290 + 19 - kept};
    nudge(number);
    return number;
  }

  ExactNumber anywhere() {
    const int count = between(1, 19);
    ExactNumber number{false, std::max<std::uint64_t>(1, below(powerOfTen(count))), 0};
    number.scale = below(10) < 7 ? between(-25, 5) : between(-400, 400);
    return number;
  }

  // The number as a sysop might write it, with point, leading zeros,
  // dropped digits or none of them.
  std::string spelled(const ExactNumber& number) {
    const std::string digitsKept = std::to_string(number.significand);
    const auto length = static_cast<int>(digitsKept.size());
    const bool full = length == 19;
    const int point = between(0, length);
    std::string mantissa;
    std::int32_t exponent = number.scale;
    switch (below(5)) {
      case 0:
        mantissa = digitsKept;
        break;
      case 1:
        mantissa = digitsKept.substr(0, point) + "." + digitsKept.substr(point);
        exponent += length - point;
        break;
      case 2: {
        const int zeros = between(1, 5);
        mantissa = "." + std::string(zeros, '0') + digitsKept;
        exponent += zeros + length;
        break;
      }
      case 3:  // digits after the nineteenth and after the point are dropped
        mantissa = digitsKept.substr(0, point) + "." + digitsKept.substr(point) +
                   (full ? digits(between(1, 5)) : "");
        exponent += length - point;
        break;
      default: {  // before the point they still count for the magnitude
        const int dropped = full ? between(1, 5) : 0;
        mantissa = digitsKept + digits(dropped);
        exponent -= dropped;
        break;
      }
    }
    std::string text = (number.negative ? "-" : "") + mantissa;
    if (exponent != 0 || below(2) == 0) {
      text += below(3) == 0 ? "D" : "E";
      text += std::to_string(exponent);
    }
    return text;
  }

 private:
  std::mt19937_64 random_{20261224};
};

void expectSameAsDouble(const ExactNumber& number, const std::string& text) {
  const testing::DoubleColumn expected = testing::columnByDouble(number);
  ExactNumber read;
  const int readError = raisedErrorNumber([&] { read = textToNumber(text); });
  if (expected.infinite) {
    EXPECT_EQ(readError, errors::Overflow) << text;
    return;
  }
  ASSERT_EQ(readError, -1) << text;
  EXPECT_EQ(read, number) << text;
  std::int16_t column = 0;
  const int columnError = raisedErrorNumber([&] { column = columnFromNumber(number); });
  if (expected.column) {
    EXPECT_EQ(columnError, -1) << text;
    EXPECT_EQ(column, *expected.column) << text;
  } else {
    EXPECT_EQ(columnError, errors::Overflow) << text;
  }
}

TEST(NumberRoundingOracle, SameColumnsAndLimitAsWithDoubles) {
  Generator generator;
  for (int round = 0; round < 100000 && !HasFailure(); ++round) {
    ExactNumber numbers[] = {generator.nearHalf(), generator.nearHalf(), generator.nearWhole(),
                             generator.anywhere(), generator.nearLargest()};
    for (ExactNumber& number : numbers) {
      number.negative = generator.below(2) == 0;
      expectSameAsDouble(number, generator.spelled(number));
    }
  }
}

}  // namespace
}  // namespace kolvex
