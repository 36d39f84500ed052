// The helpers KOLVEX.EXE's compiler calls for a 64-bit division, held
// against this host's own 64-bit division over every pair drawn from values
// where a bit-at-a-time division goes wrong: the edges of 32 and 64 bits,
// both signs, a divisor above the dividend, and spread values of every
// length.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

extern "C" {
std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b);
std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b);
std::uint64_t __udivmoddi4(std::uint64_t a, std::uint64_t b, std::uint64_t* remainder);
std::int64_t __divdi3(std::int64_t a, std::int64_t b);
std::int64_t __moddi3(std::int64_t a, std::int64_t b);
std::int64_t __divmoddi4(std::int64_t a, std::int64_t b, std::int64_t* remainder);
}

namespace {

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

std::vector<std::uint64_t> unsignedValues() {
  std::vector<std::uint64_t> values{1, 2, 3, 7, 10, 1000, 86400};
  for (int bit : {15, 16, 31, 32, 33, 47, 62, 63}) {
    std::uint64_t power = std::uint64_t{1} << bit;
    values.insert(values.end(), {power - 1, power, power + 1});
  }
  values.push_back(std::numeric_limits<std::uint64_t>::max() - 1);
  values.push_back(std::numeric_limits<std::uint64_t>::max());
  std::mt19937_64 random(20240101);
  for (int length = 1; length <= 64; length += 3) {
    values.push_back((random() >> (64 - length)) | (std::uint64_t{1} << (length - 1)));
  }
  return values;
}

std::vector<std::int64_t> signedValues() {
  std::vector<std::int64_t> values{lowest, lowest + 1, highest - 1, highest};
  for (std::uint64_t value : unsignedValues()) {
    if (value > static_cast<std::uint64_t>(highest)) continue;
    auto positive = static_cast<std::int64_t>(value);
    values.insert(values.end(), {positive, -positive});
  }
  return values;
}

TEST(DosArithmetic, UnsignedDivisionMatchesTheProcessors) {
  std::vector<std::uint64_t> values = unsignedValues();
  values.push_back(0);  // as a dividend only
  for (std::uint64_t a : values) {
    for (std::uint64_t b : values) {
      if (b == 0) continue;
      SCOPED_TRACE(testing::Message() << a << " / " << b);
      EXPECT_EQ(__udivdi3(a, b), a / b);
      EXPECT_EQ(__umoddi3(a, b), a % b);
      std::uint64_t remainder = 0;
      EXPECT_EQ(__udivmoddi4(a, b, &remainder), a / b);
      EXPECT_EQ(remainder, a % b);
    }
  }
}

TEST(DosArithmetic, SignedDivisionRoundsTowardZeroAsTheProcessorDoes) {
  std::vector<std::int64_t> values = signedValues();
  values.push_back(0);
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      if (b == 0 || (a == lowest && b == -1)) continue;
      SCOPED_TRACE(testing::Message() << a << " / " << b);
      EXPECT_EQ(__divdi3(a, b), a / b);
      EXPECT_EQ(__moddi3(a, b), a % b);
      std::int64_t remainder = 0;
      EXPECT_EQ(__divmoddi4(a, b, &remainder), a / b);
      EXPECT_EQ(remainder, a % b);
    }
  }
}

// The one signed quotient that does not fit, 2^63, wraps to the lowest
// value instead of trapping, as the compiler's own helpers do.
TEST(DosArithmetic, TheLowestValueOverMinusOneWraps) {
  EXPECT_EQ(__divdi3(lowest, -1), lowest);
  EXPECT_EQ(__moddi3(lowest, -1), 0);
  std::int64_t remainder = 1;
  EXPECT_EQ(__divmoddi4(lowest, -1, &remainder), lowest);
  EXPECT_EQ(remainder, 0);
}

}  // namespace
