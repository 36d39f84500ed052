// The 64-bit division the compiler calls out to on a 32-bit target, for a
// program with no compiler library. Only durations divide in 64 bits, a few
// times a run, so a bit at a time is enough.
#include <cstdint>

namespace {

std::uint64_t divideUnsigned(std::uint64_t dividend, std::uint64_t divisor,
                             std::uint64_t* remainder) {
  if (divisor == 0) {
    // What the processor does for a division by zero in 32 bits.
    asm volatile("int $0" ::: "memory");
  }
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((dividend >> bit) & 1U);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

// Negated in unsigned arithmetic: the quotient of INT64_MIN by 1 is 2^63,
// which has no negative counterpart to negate from.
std::int64_t withSign(std::uint64_t value, bool negative) {
  return static_cast<std::int64_t>(negative ? std::uint64_t{0} - value : value);
}

std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

}  // namespace

extern "C" {

std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) {
  return divideUnsigned(a, b, nullptr);
}

std::uint64_t __udivmoddi4(std::uint64_t a, std::uint64_t b, std::uint64_t* remainder) {
  return divideUnsigned(a, b, remainder);
}

std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest = 0;
  divideUnsigned(a, b, &rest);
  return rest;
}

std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
  return withSign(divideUnsigned(magnitude(a), magnitude(b), nullptr), (a < 0) != (b < 0));
}

std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
  std::uint64_t rest = 0;
  divideUnsigned(magnitude(a), magnitude(b), &rest);
  return withSign(rest, a < 0);
}

// The quotient rounds toward zero, so the remainder takes the dividend's sign.
std::int64_t __divmoddi4(std::int64_t a, std::int64_t b, std::int64_t* remainder) {
  std::uint64_t rest = 0;
  std::int64_t quotient =
      withSign(divideUnsigned(magnitude(a), magnitude(b), &rest), (a < 0) != (b < 0));
  *remainder = withSign(rest, a < 0);
  return quotient;
}

}  // extern "C"
