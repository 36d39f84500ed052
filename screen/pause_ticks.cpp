/*
 * Turns a pause in seconds into whole timer ticks, and ticks into the time they last.
 */
#include "screen/timed_pause.h"

#include <chrono>

namespace kolvex::screen {
namespace {

constexpr std::int64_t tickNumerator = 65536;  // seconds per tick: 65,536 / 1,193,182
constexpr std::int64_t tickDenominator = 1193182;
constexpr std::int32_t longestTimedPause = 131071;

}  // namespace

std::int64_t pauseTicks(std::int32_t seconds) {
  // Too long a pause gives 0 ticks, not the longest.
  if (seconds < 1 || seconds > longestTimedPause) return 0;
  // 18.2 ticks a second, rounded to nearest: 3 seconds make 54.6, so 54 + 0 + 1 = 55.
  const std::int32_t remainder = seconds % 5;
  return 18LL * seconds + seconds / 5 + (remainder == 3 || remainder == 4 ? 1 : 0);
}

std::chrono::nanoseconds tickSpan(std::int64_t ticks) {
  constexpr std::int64_t nanosecondsPerSecond = 1000000000;
  const std::int64_t scaled = ticks * tickNumerator;
  // Split because the longest pause's scaled value times a billion would overflow 64 bits.
  return std::chrono::nanoseconds((scaled / tickDenominator) * nanosecondsPerSecond +
                                  (scaled % tickDenominator) * nanosecondsPerSecond /
                                      tickDenominator);
}

}  // namespace kolvex::screen
