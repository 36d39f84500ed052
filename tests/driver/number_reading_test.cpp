#include <gtest/gtest.h>

#include <string>

#include "driver/number_reading.h"
#include "support/exact_number_print.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

constexpr int overflows = -1;

ExactNumber number(std::uint64_t significand, std::int32_t scale = 0) {
  return {false, significand, scale};
}

ExactNumber negative(std::uint64_t significand, std::int32_t scale = 0) {
  return {true, significand, scale};
}

// The column a text gives, or `overflows`.
int columnOf(const std::string& text) {
  int column = overflows;
  const int error = raisedErrorNumber([&] { column = columnFromNumber(textToNumber(text)); });
  if (error != -1) {
    EXPECT_EQ(error, errors::Overflow) << text;
    return overflows;
  }
  return column;
}

TEST(TextToNumber, ReadsValues) {
  struct Case {
    std::string text;
    ExactNumber value;
  };
  const Case cases[] = {
      {"", number(0)},
      {"X", number(0)},
      {"32", number(32)},
      {" \t\n32", number(32)},
      {"3 2", number(32)},
      {"3\t2\r5", number(325)},
      {"- 5", negative(5)},
      {"+7", number(7)},
      {"32 TO 40", number(32)},
      {"1.2.3", number(12, -1)},
      {".5", number(5, -1)},
      {"3E1", number(3, 1)},
      {"3e1", number(3, 1)},
      {"1D2", number(1, 2)},
      {"1E", number(1)},
      {"1E+", number(1)},
      {"2E-1", number(2, -1)},
      {"1 E 2", number(1, 2)},
      {"007", number(7)},
      {"0.005", number(5, -3)},
      {"1E-400", number(1, -400)},
      {"0E99999", number(0)},
      {"1E-99999", number(1, -32767)},  // exponent digits stop growing at 32,767
      // A dropped twentieth digit after the point changes nothing: the 19
      // digits kept of 2^53 + 1 + 1/10,000 are 2^53 + 1 exactly.
      {"9007199254740993.0001", number(9007199254740993000u, -3)},
      {"9007199254740993.001", number(9007199254740993001u, -3)},
      // Dropped digits before the point still count for the magnitude.
      {"123456789012345678901234", number(1234567890123456789u, 5)},
      {"&H20", number(32)},
      {"&h20", number(32)},
      {"&HFFFF", negative(1)},
      {"&H8000", negative(32768)},
      {"&H7FFF", number(32767)},
      {"&H10000", number(65536)},
      {"&HFFFFFFFF", negative(1)},
      {"&H80000000", negative(2147483648u)},
      {"&H-1", negative(1)},
      {"&O17", number(15)},
      {"&17", number(15)},
      {"&18", number(1)},  // 8 is no octal digit
      {"&", number(0)},
      {"&H", number(0)},
      {"&H 20", number(0)},  // a blank ends a prefixed number
      {"& H20", number(0)},
      {"32#", number(32)},
      {"32!", number(32)},
      {"32%", number(32)},
      {"32 %", number(32)},
      {"-32768%", negative(32768)},
      {"40000&", number(40000)},
      {"-2147483648&", negative(2147483648u)},
      {"1.1234@", number(11234, -4)},
      {"&H20%", number(32)},
  };
  for (const Case& c : cases) {
    testing::ThrowingRunErrors throwing;
    EXPECT_EQ(textToNumber(c.text), c.value) << '|' << c.text << '|';
  }
}

TEST(TextToNumber, NegativeZeroReadsAsZero) {
  testing::ThrowingRunErrors throwing;
  for (const char* text : {"-0", "-0.0E5", "-&H0", "&H-0"}) {
    EXPECT_EQ(textToNumber(text), number(0)) << text;
  }
}

TEST(TextToNumber, Refusals) {
  struct Case {
    std::string text;
    int error;
  };
  const Case cases[] = {
      {"1E400", errors::Overflow},
      {"1E99999", errors::Overflow},
      {"-1E309", errors::Overflow},
      {"&H100000000", errors::Overflow},
      {"1.5%", errors::TypeMismatch},
      {"32.0%", errors::TypeMismatch},
      {"1E1%", errors::TypeMismatch},
      {"32768%", errors::TypeMismatch},
      {"3 2.5%", errors::TypeMismatch},
      {"3000000000&", errors::TypeMismatch},
      {"1.5&", errors::TypeMismatch},
      {"1.12345@", errors::TypeMismatch},
      {"1E1@", errors::TypeMismatch},
      {"&H10000%", errors::TypeMismatch},
      {"2147483648&", errors::TypeMismatch},
      {"-32769%", errors::TypeMismatch},
      // Twenty digits are whole, but beyond both ranges.
      {"10000000000000000000%", errors::TypeMismatch},
      // A value too large is refused before its type character is looked at.
      {"1E400%", errors::Overflow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raisedErrorNumber([&] { textToNumber(c.text); }), c.error) << c.text;
  }
}

// The largest finite value is just below 2^1024; from 2^1024 - 2^970 =
// 1.797693134862315807937...E308 on a value rounds to infinity.
TEST(TextToNumber, LargestValueIsTheLastOneWithAFiniteForm) {
  struct Case {
    std::string text;
    bool overflows;
  };
  const Case cases[] = {
      {"1.797693134862315807E308", false},
      {"1.797693134862315808E308", true},
      {"-1.797693134862315807E308", false},
      {"-1.797693134862315808E308", true},
      {"1797693134862315807E290", false},
      {".1797693134862315808E309", true},
      {"17976931348623158E292", false},
      {"17976931348623159E292", true},
      // Beyond the threshold only in digits that are dropped.
      {"1.7976931348623158079999E308", false},
      {"9.999999999999999999E307", false},
      {"1E308", false},
      {"1E309", true},
      {"1" + std::string(308, '0'), false},
      {"1" + std::string(309, '0'), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raisedErrorNumber([&] { textToNumber(c.text); }) == errors::Overflow, c.overflows)
        << c.text;
  }
}

TEST(ColumnFromNumber, RoundsHalvesToEven) {
  struct Case {
    std::string text;
    int column;
  };
  const Case cases[] = {
      {"31.5", 32},       {"32.5", 32},     {"33.5", 34},         {"-0.5", 0},       {"-1.5", -2},
      {"32767.4", 32767}, {"32767", 32767}, {"-32768.5", -32768}, {"0.49999999", 0}, {"1E-300", 0},
      {"1E-400", 0},      {"-1E-400", 0},   {"3E1", 30},          {"&HFFFF", -1},    {"-0", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(columnOf(c.text), c.column) << c.text;
  }
}

TEST(ColumnFromNumber, OutsideSixteenBitsOverflows) {
  for (const char* text : {"32767.5", "-32768.6", "40000", "32768", "-32769", "1E5", "1E300",
                           "&H10000", "&HFFFEFFFF"}) {
    EXPECT_EQ(columnOf(text), overflows) << text;
  }
}

// The value is rounded to 53 bits before it is rounded to a column. Half a
// unit of the last place of n + 1/2 decides: for an even n the column goes
// up only beyond n + 1/2 + 2^(b - 53), b the power of two of n + 1/2; for
// an odd n already from n + 1/2 - 2^(b - 53). The cases are the 19-digit
// values either side of those points.
TEST(ColumnFromNumber, RoundsTo53BitsFirst) {
  struct Case {
    std::string text;
    int column;
  };
  const Case cases[] = {
      // 0.5 + 2^-54 = 0.50000000000000005551...
      {"0.5", 0},
      {"0.5000000000000000555", 0},
      {"0.5000000000000000556", 1},
      {"0.4999999999999999999", 0},
      // 1.5 - 2^-53 = 1.49999999999999988897...
      {"1.5", 2},
      {"1.499999999999999888", 1},
      {"1.499999999999999889", 2},
      // 2.5 + 2^-52 = 2.50000000000000022204...
      {"2.5", 2},
      {"2.500000000000000222", 2},
      {"2.500000000000000223", 3},
      {"2.4999999999999999999", 2},
      // 4094.5 + 2^-42 and 4095.5 - 2^-42: ...500000000000227373 and ...499999999999772626
      {"4094.500000000000227", 4094},
      {"4094.500000000000228", 4095},
      {"4095.5", 4096},
      {"4095.499999999999772", 4095},
      {"4095.499999999999773", 4096},
      // 32766.5 + 2^-39 and 32767.5 - 2^-39: ...50000000000181898 and ...49999999999818101
      {"32766.50000000000181", 32766},
      {"32766.50000000000182", 32767},
      {"32767.49999999999818", 32767},
      {"32767.49999999999819", overflows},
      {"32767.49999999999999", overflows},
      // -32768.5 - 2^-38 = -32768.50000000000363797...
      {"-32768.50000000000363", -32768},
      {"-32768.50000000000364", overflows},
      {"-32768.49999999999999", -32768},
      {"32768.49999999999999", overflows},
      // A dropped twentieth digit would have crossed the point.
      {"0.50000000000000005559", 0},
      {"2.5000000000000002229", 2},
      {"32767.499999999998189", 32767},
      {"1.49999999999999988899", 1},
      // Powers of ten far from the digits.
      {"0." + std::string(27, '0') + "32767E32", 32767},
      {"327670000000000000000000E-19", 32767},
      {"3.2767E4", 32767},
      {"32767E-32767", 0},
      {"-32768" + std::string(30, '0') + "E-30", -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(columnOf(c.text), c.column) << c.text;
  }
}

}  // namespace
}  // namespace kolvex
