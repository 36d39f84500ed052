// The pause: a count of PC timer ticks (1,193,182 / 65,536 per second)
// measured on the monotonic clock, cut short by a key typed during it or by
// an interruption from a signal handler. The tick count is the same on
// every host; the wait is the platform's (its timed_pause file).
#pragma once

#include <chrono>
#include <cstdint>

namespace kolvex::screen {

// The ticks a pause of that many seconds lasts; 0 for no limit.
std::int64_t pauseTicks(std::int32_t seconds);

// How long that many ticks last.
std::chrono::nanoseconds tickSpan(std::int64_t ticks);

// Makes interruptRunningPause work; once, before any signal may call it.
void prepareInterruption();

// Waits the ticks (0: without limit). A key typed on the keyboard
// descriptor during the wait ends it and stays there for the next reader,
// except a key that comes as an escape sequence, which is taken away whole;
// keys typed before it began do not end it, nor does a late answer to the
// cursor query. Below 0: no keyboard.
void waitTicksOrKey(std::int64_t ticks, int keyboardFd);

// Async-signal-safe; does nothing while no pause runs.
void interruptRunningPause();

}  // namespace kolvex::screen
