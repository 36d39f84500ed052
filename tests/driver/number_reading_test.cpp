#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/number_reading.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

TEST(TextToNumber, ReadsValues) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"", 0},
      {"X", 0},
      {"32", 32},
      {" \t\n32", 32},
      {"3 2", 32},
      {"3\t2\r5", 325},
      {"- 5", -5},
      {"+7", 7},
      {"32 TO 40", 32},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"3E1", 30},
      {"3e1", 30},
      {"1D2", 100},
      {"1E", 1},
      {"1E+", 1},
      {"2E-1", 0.2},
      {"1 E 2", 100},
      {"007", 7},
      {"0.005", 0.005},
      {"1E-400", 0},
      {"0E99999", 0},
      {"1E-99999", 0},
      // 2^53 + 1 and a dropped twentieth digit: the 19 digits kept are an
      // exact tie, which goes to the even double.
      {"9007199254740993.0001", 9007199254740992.0},
      {"9007199254740993.001", 9007199254740994.0},
      // Dropped digits before the point still count for the magnitude.
      {"123456789012345678901234", 1.2345678901234568e23},
      {"&H20", 32},
      {"&h20", 32},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H-1", -1},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},  // 8 is no octal digit
      {"&", 0},
      {"&H", 0},
      {"&H 20", 0},  // a blank ends a prefixed number
      {"& H20", 0},
      {"32#", 32},
      {"32!", 32},
      {"32%", 32},
      {"32 %", 32},
      {"-32768%", -32768},
      {"40000&", 40000},
      {"1.1234@", 1.1234},
      {"&H20%", 32},
  };
  for (const Case& c : cases) {
    testing::ThrowingRunErrors throwing;
    EXPECT_EQ(textToNumber(c.text), c.value) << '|' << c.text << '|';
  }
}

TEST(TextToNumber, NegativeZeroReadsAsZero) {
  testing::ThrowingRunErrors throwing;
  EXPECT_FALSE(std::signbit(textToNumber("-0")));
  EXPECT_FALSE(std::signbit(textToNumber("-0.0E5")));
}

TEST(TextToNumber, Refusals) {
  struct Case {
    std::string text;
    int error;
  };
  const Case cases[] = {
      {"1E400", errors::Overflow},      {"1E99999", errors::Overflow},
      {"-1E309", errors::Overflow},     {"&H100000000", errors::Overflow},
      {"1.5%", errors::TypeMismatch},   {"32.0%", errors::TypeMismatch},
      {"1E1%", errors::TypeMismatch},   {"32768%", errors::TypeMismatch},
      {"3 2.5%", errors::TypeMismatch}, {"3000000000&", errors::TypeMismatch},
      {"1.5&", errors::TypeMismatch},   {"1.12345@", errors::TypeMismatch},
      {"1E1@", errors::TypeMismatch},   {"&H10000%", errors::TypeMismatch},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raisedErrorNumber([&] { textToNumber(c.text); }), c.error) << c.text;
  }
}

TEST(ColumnFromNumber, RoundsHalvesToEven) {
  struct Case {
    double value;
    int column;
  };
  const Case cases[] = {{31.5, 32},         {32.5, 32},      {33.5, 34},
                        {-0.5, 0},          {-1.5, -2},      {32767.4, 32767},
                        {-32768.5, -32768}, {0.49999999, 0}, {1e-300, 0}};
  for (const Case& c : cases) {
    testing::ThrowingRunErrors throwing;
    EXPECT_EQ(columnFromNumber(c.value), c.column) << c.value;
  }
}

TEST(ColumnFromNumber, OutsideSixteenBitsOverflows) {
  for (const double value : {32767.5, -32768.6, 40000.0, 1e300}) {
    EXPECT_EQ(raisedErrorNumber([&] { columnFromNumber(value); }), errors::Overflow) << value;
  }
}

}  // namespace
}  // namespace kolvex
