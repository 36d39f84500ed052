// The steady clock of the C++ library, from the BIOS timer tick: the one
// clock every PC has, about 18.2 ticks a second, counted from midnight.
#include <chrono>
#include <cstdint>

#include "host/dos/dos_far_memory.h"

namespace {

// 65,536 periods of the 1,193,182 Hz timer, in nanoseconds.
constexpr std::int64_t nanosecondsPerTick = 54925439;
constexpr std::uint32_t ticksPerDay = 0x1800B0;

std::uint32_t lastTicks = 0;
std::uint32_t daysPassed = 0;

std::uint32_t biosTicks() {
  // Read twice until equal: the timer interrupt may change the count
  // between its two halves.
  for (;;) {
    const std::uint16_t low = kolvex::dos::peekWord({0x40, 0x6C});
    const std::uint16_t high = kolvex::dos::peekWord({0x40, 0x6E});
    if (kolvex::dos::peekWord({0x40, 0x6C}) == low) {
      return (static_cast<std::uint32_t>(high) << 16) | low;
    }
  }
}

}  // namespace

namespace std::chrono {
inline namespace _V2 {

steady_clock::time_point steady_clock::now() noexcept {
  const std::uint32_t ticks = biosTicks();
  // Past midnight the count starts again from 0; the clock must not step
  // back.
  if (ticks < lastTicks) ++daysPassed;
  lastTicks = ticks;
  const std::int64_t total = static_cast<std::int64_t>(daysPassed) * ticksPerDay + ticks;
  return time_point(duration(total * nanosecondsPerTick));
}

}  // namespace _V2
}  // namespace std::chrono
