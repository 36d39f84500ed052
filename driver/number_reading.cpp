#include "driver/number_reading.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errors/run_error.h"
#include "text/upper_case.h"

namespace kolvex {
namespace {

constexpr int significantDigitLimit = 19;
constexpr int exponentDigitLimit = 32767;

bool isDecimalFiller(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What the digits said, for the type character's requirement.
struct NumberShape {
  double value = 0;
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
  NumberShape shape;
  if ((bits >> 16) == 0) {
    shape.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  } else {
    shape.value = static_cast<std::int32_t>(bits);
  }
  return shape;
}

void skipFillers(Cursor& at) {
  while (!at.atEnd() && isDecimalFiller(at.peek())) at.advance();
}

NumberShape readDecimal(Cursor& at) {
  NumberShape shape;
  bool negative = false;
  skipFillers(at);
  if (at.peek() == '+' || at.peek() == '-') {
    negative = at.peek() == '-';
    at.advance();
  }

  std::string significand;  // at most 19 significant digits, no leading zeros
  long scale = 0;           // power of ten the significand is multiplied by
  for (;;) {
    skipFillers(at);
    const char c = at.peek();
    if (c >= '0' && c <= '9' && !at.atEnd()) {
      if (shape.hasPoint) ++shape.digitsAfterPoint;
      if (significand.empty() && c == '0') {
        if (shape.hasPoint) --scale;
      } else if (static_cast<int>(significand.size()) < significantDigitLimit) {
        significand += c;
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
    long exponent = 0;
    for (;;) {
      skipFillers(at);
      const char c = at.peek();
      if (at.atEnd() || c < '0' || c > '9') break;
      exponent = std::min<long>(exponent * 10 + (c - '0'), exponentDigitLimit);
      at.advance();
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  skipFillers(at);

  if (significand.empty()) return shape;  // no digit, or only zeros: 0, never -0
  // strtod rounds the exact decimal value once, to the nearest double.
  const std::string exact = significand + "e" + std::to_string(scale);
  errno = 0;
  const double magnitude = std::strtod(exact.c_str(), nullptr);
  if (std::isinf(magnitude)) raiseRunError(errors::Overflow);
  shape.value = negative ? -magnitude : magnitude;
  return shape;
}

bool isWholeNumberIn(double value, double lowest, double highest) {
  return value == std::trunc(value) && value >= lowest && value <= highest;
}

void checkTypeCharacter(char typeCharacter, const NumberShape& shape) {
  bool fits = true;
  switch (typeCharacter) {
    case '%':
      fits = !shape.hasPoint && !shape.hasExponent && isWholeNumberIn(shape.value, -32768, 32767);
      break;
    case '&':
      fits = !shape.hasPoint && !shape.hasExponent &&
             isWholeNumberIn(shape.value, -2147483648.0, 2147483647.0);
      break;
    case '@':
      fits = !shape.hasExponent && shape.digitsAfterPoint <= 4;
      break;
    default:  // "#", "!" and every other character end the reading quietly
      break;
  }
  if (!fits) raiseRunError(errors::TypeMismatch);
}

}  // namespace

double textToNumber(std::string_view text) {
  Cursor at(text);
  while (!at.atEnd() && (at.peek() == ' ' || at.peek() == '\t' || at.peek() == '\n')) {
    at.advance();
  }
  const NumberShape shape =
      at.peek() == '&' && !at.atEnd() ? readPrefixedInteger(at) : readDecimal(at);
  if (!at.atEnd()) checkTypeCharacter(at.peek(), shape);
  return shape.value == 0 ? 0.0 : shape.value;
}

std::int16_t columnFromNumber(double value) {
  const int previousRounding = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(previousRounding);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) raiseRunError(errors::Overflow);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace kolvex
