// The pause's own rules, on a clock and keys the test writes down: how long
// it lasts, what ends it early and what does not. The clock moves only when
// the pause waits, straight to the next happening or to the deadline, so no
// case waits out a real pause.
#include "screen/timed_pause.h"

#include <gtest/gtest.h>

#include "host/pc_timer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolvex::testing {
namespace {

using namespace std::chrono_literals;
using screen::ConsoleClock;
using screen::ConsoleWait;
using screen::KeyWatch;
using std::chrono::nanoseconds;

enum class Happening { Key, LateCursorAnswer, Wake, KeyboardGone };

struct Moment {
  nanoseconds at;  // after the pause began
  Happening what;
};

class ScriptedPause final : public screen::PauseSource {
 public:
  // console false: there is none whose keys could be watched.
  ScriptedPause(std::vector<Moment> moments, bool console)
      : moments_(std::move(moments)), console_(console) {}

  ConsoleClock::time_point now() override { return began_ + elapsed_; }
  KeyWatch watchTypedKeys() override { return KeyWatch{console_, 0}; }

  ConsoleWait wait(std::optional<ConsoleClock::time_point> deadline, KeyWatch& keys) override {
    for (; next_ < moments_.size(); ++next_) {
      const Moment& moment = moments_[next_];
      if (deadline && began_ + moment.at >= *deadline) break;
      const bool isKey =
          moment.what == Happening::Key || moment.what == Happening::LateCursorAnswer;
      // Keys nobody watches, and a hang-up nobody hears, pass unseen.
      if (!keys.watching && moment.what != Happening::Wake) continue;
      elapsed_ = moment.at;
      ++next_;
      if (isKey) {
        keyIsReal_ = moment.what == Happening::Key;
        return ConsoleWait::KeyTyped;
      }
      return moment.what == Happening::Wake ? ConsoleWait::Woken : ConsoleWait::KeyboardGone;
    }
    if (!deadline) {
      waitedWithoutEnd_ = true;
      return ConsoleWait::Failed;
    }
    elapsed_ = *deadline - began_;
    return ConsoleWait::TimeUp;
  }

  bool keyEndsPause(KeyWatch& /*keys*/) override { return keyIsReal_; }

  nanoseconds elapsed() const { return elapsed_; }
  bool waitedWithoutEnd() const { return waitedWithoutEnd_; }

 private:
  // Far from the clock's zero: a pause must count from its own start.
  const ConsoleClock::time_point began_ = ConsoleClock::time_point(1000h);
  std::vector<Moment> moments_;
  bool console_;
  std::size_t next_ = 0;
  nanoseconds elapsed_{0};
  bool keyIsReal_ = false;
  bool waitedWithoutEnd_ = false;
};

// 91 and 18 ticks of 65,536 / 1,193,182 s: the run's closing pause ends
// between its 90th and 91st tick period, 4.94 to 5.00 s.
constexpr nanoseconds fiveSecondPause{4998211505};
constexpr nanoseconds oneSecondPause{988657220};

TEST(TimedPauseTest, LastsItsTicksUnlessAKeyOrAWakeComesFirst) {
  const struct {
    const char* name;
    std::int32_t seconds;
    bool console;
    std::vector<Moment> moments;
    nanoseconds lasts;
  } cases[] = {
      {"five seconds", 5, true, {}, fiveSecondPause},
      {"one second", 1, true, {}, oneSecondPause},
      {"a key", 5, true, {{2s, Happening::Key}}, 2s},
      {"a key after the time", 1, true, {{1500ms, Happening::Key}}, oneSecondPause},
      {"a late cursor answer is no key",
       5,
       true,
       {{1s, Happening::LateCursorAnswer}},
       fiveSecondPause},
      {"a key after a late answer",
       5,
       true,
       {{1s, Happening::LateCursorAnswer}, {3s, Happening::Key}},
       3s},
      {"a wake", 5, true, {{1500ms, Happening::Wake}}, 1500ms},
      {"a hung-up keyboard leaves the time alone",
       5,
       true,
       {{1s, Happening::KeyboardGone}, {2s, Happening::Key}},
       fiveSecondPause},
      {"no console: keys not watched", 5, false, {{1s, Happening::Key}}, fiveSecondPause},
      {"a wake without a console",
       5,
       false,
       {{1s, Happening::Key}, {2500ms, Happening::Wake}},
       2500ms},
      {"no limit", 0, true, {{10min, Happening::Key}}, 10min},
      {"longer than the longest pause: no limit", 131072, true, {{10min, Happening::Wake}}, 10min},
  };
  for (const auto& c : cases) {
    ScriptedPause source(c.moments, c.console);
    screen::waitTicksOrKey(screen::pauseTicks(c.seconds), source);
    EXPECT_EQ(source.elapsed().count(), c.lasts.count()) << c.name;
    EXPECT_FALSE(source.waitedWithoutEnd()) << c.name;
  }
}

// The DOS clock counts whole ticks of pc_timer::tickNanoseconds: every
// pause must run out there at its own tick, neither a tick sooner nor later.
TEST(TimedPauseTest, RunsOutAtItsOwnTickOnAClockOfWholeTicks) {
  for (std::int32_t seconds = 1; screen::pauseTicks(seconds) != 0; ++seconds) {
    const std::int64_t ticks = screen::pauseTicks(seconds);
    const std::int64_t span = screen::tickSpan(ticks).count();
    const std::int64_t runsOutAt =
        (span + pc_timer::tickNanoseconds - 1) / pc_timer::tickNanoseconds;
    ASSERT_EQ(runsOutAt, ticks) << seconds << " seconds";
  }
}

}  // namespace
}  // namespace kolvex::testing
