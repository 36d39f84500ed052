// The steady clock of the C++ library, from the BIOS timer tick: the one
// clock every PC has, about 18.2 ticks a second, counted from midnight.
#include <chrono>
#include <cstdint>

#include "host/dos/bios_data_area.h"
#include "host/pc_timer.h"

namespace {

std::uint32_t lastTicks = 0;
std::uint32_t daysPassed = 0;

}  // namespace

namespace std::chrono {
inline namespace _V2 {

steady_clock::time_point steady_clock::now() noexcept {
  using namespace kolvex::dos;
  const std::uint32_t ticks = bios_data::timerTicks();
  // Past midnight the count starts again from 0; the clock must not step
  // back.
  if (ticks < lastTicks) ++daysPassed;
  lastTicks = ticks;
  const std::int64_t total = static_cast<std::int64_t>(daysPassed) * bios_data::ticksPerDay + ticks;
  // A day's ticks in nanoseconds are under 2^47: no count of days a run
  // can last comes near the 64 bits.
  return time_point(duration(total * kolvex::pc_timer::tickNanoseconds));
}

}  // namespace _V2
}  // namespace std::chrono
