#include "driver/number_reading.h"

#include <algorithm>
#include <array>
#include <bit>

#include "errors/run_error.h"
#include "text/upper_case.h"

namespace kolvex {
namespace {

constexpr int significantDigitLimit = 19;
constexpr std::int32_t exponentDigitLimit = 32767;

constexpr std::array<std::uint64_t, significantDigitLimit + 1> powersOfTen = [] {
  std::array<std::uint64_t, significantDigitLimit + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

bool isDecimalFiller(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What the digits said, for the type character's requirement.
struct NumberShape {
  ExactNumber value;
  bool hasPoint = false;
  bool hasExponent = false;
  int digitsAfterPoint = 0;
};

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[position_]; }
  void advance() { ++position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

NumberShape readPrefixedInteger(Cursor& at) {
  at.advance();  // the "&"
  int base = 8;
  if (upperCase(at.peek()) == 'H') {
    base = 16;
    at.advance();
  } else if (upperCase(at.peek()) == 'O') {
    at.advance();
  }
  bool negative = false;
  if (at.peek() == '+' || at.peek() == '-') {
    negative = at.peek() == '-';
    at.advance();
  }
  std::uint64_t digits = 0;
  for (int digit = digitValue(upperCase(at.peek()), base); !at.atEnd() && digit >= 0;
       digit = digitValue(upperCase(at.peek()), base)) {
    digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Digits beyond 32 bits cannot be a value of this program: refuse rather than wrap.
    if (digits > 0xFFFFFFFFu) raiseRunError(errors::Overflow);
    at.advance();
  }
  std::uint32_t bits = static_cast<std::uint32_t>(digits);
  if (negative) bits = ~bits + 1u;
  // Upper 16 bits of zero make the lower 16 a value of their own sign.
  const std::int32_t value = (bits >> 16) == 0
                                 ? static_cast<std::int16_t>(static_cast<std::uint16_t>(bits))
                                 : static_cast<std::int32_t>(bits);
  NumberShape shape;
  shape.value.negative = value < 0;
  shape.value.significand =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  return shape;
}

void skipFillers(Cursor& at) {
  while (!at.atEnd() && isDecimalFiller(at.peek())) at.advance();
}

// A value from 2^1024 - 2^970 on, halfway between the largest 53-bit value
// and 2^1024, has no finite 53-bit form. That threshold is
// 1.797693134862315807937...E308: 19 digits or fewer can equal its first
// 19 digits but never the threshold itself.
bool beyondLargestValue(std::uint64_t significand, int digits, std::int32_t scale) {
  constexpr std::int32_t thresholdPower = 308;
  constexpr std::uint64_t thresholdDigits = 1797693134862315807u;
  const std::int32_t leadingPower = scale + digits - 1;
  if (leadingPower != thresholdPower) return leadingPower > thresholdPower;
  return significand * powersOfTen[significantDigitLimit - digits] > thresholdDigits;
}

NumberShape readDecimal(Cursor& at) {
  NumberShape shape;
  bool negative = false;
  skipFillers(at);
  if (at.peek() == '+' || at.peek() == '-') {
    negative = at.peek() == '-';
    at.advance();
  }

  std::uint64_t significand = 0;
  int significantDigits = 0;  // leading zeros do not count
  std::int32_t scale = 0;
  for (;;) {
    skipFillers(at);
    const char c = at.peek();
    if (c >= '0' && c <= '9' && !at.atEnd()) {
      if (shape.hasPoint) ++shape.digitsAfterPoint;
      if (significantDigits == 0 && c == '0') {
        if (shape.hasPoint) --scale;
      } else if (significantDigits < significantDigitLimit) {
        significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
        ++significantDigits;
        if (shape.hasPoint) --scale;
      } else if (!shape.hasPoint) {
        ++scale;  // dropped, but it still counts for the magnitude
      }
      at.advance();
    } else if (c == '.' && !shape.hasPoint && !at.atEnd()) {
      shape.hasPoint = true;
      at.advance();
    } else {
      break;
    }
  }

  const char letter = upperCase(at.peek());
  if (!at.atEnd() && (letter == 'E' || letter == 'D')) {
    shape.hasExponent = true;
    at.advance();
    skipFillers(at);
    bool negativeExponent = false;
    if (at.peek() == '+' || at.peek() == '-') {
      negativeExponent = at.peek() == '-';
      at.advance();
    }
    std::int32_t exponent = 0;
    for (;;) {
      skipFillers(at);
      const char c = at.peek();
      if (at.atEnd() || c < '0' || c > '9') break;
      exponent = std::min<std::int32_t>(exponent * 10 + (c - '0'), exponentDigitLimit);
      at.advance();
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  skipFillers(at);

  if (significantDigits == 0) return shape;  // no digit, or only zeros: 0, never -0
  if (beyondLargestValue(significand, significantDigits, scale)) raiseRunError(errors::Overflow);
  shape.value = {negative, significand, scale};
  return shape;
}

// Only for a number written without point or exponent, which is whole.
bool isWholeNumberUpTo(const ExactNumber& number, std::uint32_t highest) {
  const std::uint64_t largestMagnitude = highest + (number.negative ? 1u : 0u);
  return number.significand == 0 || (number.scale == 0 && number.significand <= largestMagnitude);
}

void checkTypeCharacter(char typeCharacter, const NumberShape& shape) {
  bool fits = true;
  switch (typeCharacter) {
    case '%':
      fits = !shape.hasPoint && !shape.hasExponent && isWholeNumberUpTo(shape.value, 32767);
      break;
    case '&':
      fits = !shape.hasPoint && !shape.hasExponent && isWholeNumberUpTo(shape.value, 2147483647);
      break;
    case '@':
      fits = !shape.hasExponent && shape.digitsAfterPoint <= 4;
      break;
    default:  // "#", "!" and every other character end the reading quietly
      break;
  }
  if (!fits) raiseRunError(errors::TypeMismatch);
}

// From this magnitude on every value is too large for a column of either sign.
constexpr std::uint32_t beyondColumns = 32769;

// The magnitude rounded to 53 significant bits, then half to even; any
// value of at least beyondColumns stands for all that are larger. With
// 53 bits a value within half a unit of the last place of n + 1/2 is
// n + 1/2 itself, and a tie between n + 1/2 and a neighbour goes to
// n + 1/2, whose last of the 53 bits is 0. So the rounding goes up when the rest
// above n is beyond 1/2 by more than half a unit, for an even n; for an
// odd n when it falls short of 1/2 by no more than that.
std::uint32_t roundedMagnitude(const ExactNumber& number) {
  const std::uint64_t significand = number.significand;
  if (significand == 0) return 0;
  if (number.scale >= 0) {
    if (number.scale > 4 || significand >= beyondColumns) return beyondColumns;
    const std::uint64_t whole = significand * powersOfTen[static_cast<std::size_t>(number.scale)];
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, beyondColumns));
  }
  if (number.scale < -significantDigitLimit) return 0;  // below 0.1
  const int places = -number.scale;
  const std::uint64_t unit = powersOfTen[static_cast<std::size_t>(places)];
  // Below 15 places the product fits in 64 bits; from 15 places on, 19
  // digits stay below 10^4 anyway.
  if (places < 15 && significand >= beyondColumns * unit) return beyondColumns;

  // The whole part is below 2^16, so sixteen steps of shift and subtract
  // divide, with no 64-bit division, which a 32-bit processor lacks.
  std::uint32_t whole = 0;
  std::uint64_t rest = significand;
  for (int bit = 15; bit >= 0; --bit) {
    if ((rest >> bit) >= unit) {
      rest -= unit << bit;
      whole |= 1u << bit;
    }
  }

  // Half a unit of the last place of n + 1/2 is 2^(b - 53), b the power of
  // two of its leading bit; in units of 10^-places that is
  // 5^places / 2^(53 - b - places), and only its whole part can tell two
  // integers apart. The shift is 19 to 53 bits.
  const int leadingBit = std::bit_width(2 * whole + 1) - 2;
  const int shift = 53 - leadingBit - places;
  const std::uint64_t halfUnitOfLastPlace = (unit >> places) >> shift;
  const std::uint64_t half = unit >> 1;
  const bool odd = (whole & 1u) != 0;
  const bool up = rest >= half ? odd || rest - half > halfUnitOfLastPlace
                               : odd && half - rest <= halfUnitOfLastPlace;
  return whole + (up ? 1u : 0u);
}

}  // namespace

ExactNumber textToNumber(std::string_view text) {
  Cursor at(text);
  while (!at.atEnd() && (at.peek() == ' ' || at.peek() == '\t' || at.peek() == '\n')) {
    at.advance();
  }
  const NumberShape shape =
      at.peek() == '&' && !at.atEnd() ? readPrefixedInteger(at) : readDecimal(at);
  if (!at.atEnd()) checkTypeCharacter(at.peek(), shape);
  return shape.value;
}

std::int16_t columnFromNumber(const ExactNumber& number) {
  const std::uint32_t magnitude = roundedMagnitude(number);
  if (magnitude > (number.negative ? 32768u : 32767u)) raiseRunError(errors::Overflow);
  const auto column = static_cast<std::int32_t>(magnitude);
  return static_cast<std::int16_t>(number.negative ? -column : column);
}

}  // namespace kolvex
