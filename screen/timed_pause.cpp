/*
 * Turns a pause in seconds into timer ticks, the ticks into a deadline, and then waits on a
 * PauseSource until that deadline, a key that counts, a wake or a failed wait.
 */
#include "screen/timed_pause.h"

#include <chrono>

#include "host/pc_timer.h"

namespace kolvex::screen {
namespace {

constexpr std::int32_t longestTimedPause = 131071;

class ConsolePause final : public PauseSource {
 public:
  ConsoleClock::time_point now() override { return ConsoleClock::now(); }
  // Unqualified, the name would find this member and recurse.
  KeyWatch watchTypedKeys() override { return screen::watchTypedKeys(); }
  ConsoleWait wait(std::optional<ConsoleClock::time_point> deadline, KeyWatch& keys) override {
    return waitForConsole(deadline, keys);
  }
  bool keyEndsPause(KeyWatch& keys) override { return typedKeyEndsPause(keys); }

 private:
  WakeWindow wakeable_;
};

}  // namespace

std::int64_t pauseTicks(std::int32_t seconds) {
  if (seconds < 1 || seconds > longestTimedPause) return 0;
  const std::int32_t remainder = seconds % 5;
  // 18.2 ticks a second, rounded to the nearest whole tick: 3 seconds are 54.6, so 54 + 0 + 1 =
  // 55.
  return 18LL * seconds + seconds / 5 + (remainder == 3 || remainder == 4 ? 1 : 0);
}

std::chrono::nanoseconds tickSpan(std::int64_t ticks) {
  constexpr std::int64_t nanosecondsPerSecond = 1000000000;
  const std::int64_t scaled = ticks * pc_timer::periodsPerTick;
  // Whole seconds and the rest are scaled apart, since the longest pause times a billion would
  // overflow 64 bits.
  return std::chrono::nanoseconds((scaled / pc_timer::hertz) * nanosecondsPerSecond +
                                  (scaled % pc_timer::hertz) * nanosecondsPerSecond /
                                      pc_timer::hertz);
}

void waitTicksOrKey(std::int64_t ticks) {
  ConsolePause console;
  waitTicksOrKey(ticks, console);
}

void waitTicksOrKey(std::int64_t ticks, PauseSource& source) {
  KeyWatch keys = source.watchTypedKeys();
  std::optional<ConsoleClock::time_point> deadline;
  // Set once, so a key that does not end the pause does not lengthen it; zero ticks leave it
  // empty.
  if (ticks > 0) deadline = source.now() + tickSpan(ticks);
  for (;;) {
    switch (source.wait(deadline, keys)) {
      case ConsoleWait::KeyTyped:
        if (source.keyEndsPause(keys)) return;
        break;
      case ConsoleWait::KeyboardGone:
        keys.watching = false;  // the time alone ends the pause now
        break;
      case ConsoleWait::TimeUp:
      case ConsoleWait::Woken:
      case ConsoleWait::Failed:
        return;
    }
  }
}

}  // namespace kolvex::screen
