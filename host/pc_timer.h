// The PC's timer tick: 65,536 periods of its 1,193,182 Hz clock, about 18.2
// a second, which the BIOS counts from midnight. KOLVEX's pauses last a
// number of these ticks on every host.
#pragma once

#include <cstdint>

namespace kolvex::pc_timer {

// A tick lasts periodsPerTick / hertz seconds.
inline constexpr std::int64_t periodsPerTick = 65536;
inline constexpr std::int64_t hertz = 1193182;

// A tick in whole nanoseconds, rounded up (54,925,402), for a clock that
// counts ticks: a span of n ticks, cut to the nanosecond, has then passed
// at the clock's nth tick, neither sooner nor later, for every n below 64
// million (41 days), far beyond the longest pause. Rounded to the nearest,
// the figure would be short of a tick, and a 5-second pause would wait a
// 92nd tick.
inline constexpr std::int64_t tickNanoseconds = (periodsPerTick * 1000000000 + hertz - 1) / hertz;

}  // namespace kolvex::pc_timer
