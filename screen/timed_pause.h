// The pause: a count of PC timer ticks (1,193,182 / 65,536 per second),
// cut short by a key typed during it or by a wake from a signal handler.
// The tick count and the rules are the same on every host; the clock and
// the keys are the console's in a run, and a test's own through
// PauseSource, so that a test need not wait the pause out.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/console.h"

namespace kolvex::screen {

// The ticks a pause of that many seconds lasts; 0 for no limit.
std::int64_t pauseTicks(std::int32_t seconds);

// How long that many ticks last.
std::chrono::nanoseconds tickSpan(std::int64_t ticks);

// The clock a pause counts on and the keys and wakes that end it early.
class PauseSource {
 public:
  virtual ~PauseSource() = default;
  virtual ConsoleClock::time_point now() = 0;
  // The keys waiting as the pause begins, which do not end it.
  virtual KeyWatch watchTypedKeys() = 0;
  // As waitForConsole.
  virtual ConsoleWait wait(std::optional<ConsoleClock::time_point> deadline, KeyWatch& keys) = 0;
  // As typedKeyEndsPause.
  virtual bool keyEndsPause(KeyWatch& keys) = 0;
};

// Waits the ticks (0: without limit) or until a key typed during the wait,
// or a wake; the keys stay as typedKeyEndsPause leaves them. Without a
// console to watch, only the time and a wake end it.
void waitTicksOrKey(std::int64_t ticks);
void waitTicksOrKey(std::int64_t ticks, PauseSource& source);

}  // namespace kolvex::screen
