#include "screen/timed_pause.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include "screen/console_probe.h"
#include "screen/cursor_answer.h"
#include "screen/typed_keys.h"

namespace kolvex::screen {
namespace {

// With keys already waiting, the terminal reads as ready all the time, so
// the count is looked at this often instead.
constexpr auto typedAheadCheck = std::chrono::milliseconds(10);
// The other bytes of a key's escape sequence follow the first within this.
constexpr auto keySequenceRest = std::chrono::milliseconds(50);

int wakeRead = -1;
int wakeWrite = -1;
volatile std::sig_atomic_t pauseRunning = 0;

void drainWake() {
  char buffer[64];
  while (wakeRead >= 0 && ::read(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

timespec toTimespec(std::chrono::nanoseconds span) {
  timespec result{};
  result.tv_sec = static_cast<time_t>(span.count() / 1000000000);
  result.tv_nsec = static_cast<long>(span.count() % 1000000000);
  return result;
}

// A key has ended the pause. An escape sequence (Esc, an arrow, a function
// key) is taken away whole, since what a shell makes of it garbles its next
// line; any other key stays queued where it was. A late answer to the
// cursor query is no key: true when nothing else came, and the pause goes
// on. Keys that cannot be put back are not read at all.
bool onlyAnswerCame(int keyboardFd, int& typedBefore) {
  if (!canPutKeysBack()) return false;
  std::string keys = takeTypedKeys(keyboardFd, keySequenceRest);
  removeLateCursorAnswer(keys);
  const std::size_t before =
      std::min(static_cast<std::size_t>(std::max(typedBefore, 0)), keys.size());
  const std::size_t sequence = escapeKeyLength(std::string_view(keys).substr(before));
  keys.erase(before, sequence);
  putKeysBack(keyboardFd, keys);
  if (keys.size() > before || sequence > 0) return false;
  typedBefore = static_cast<int>(keys.size());
  return true;
}

}  // namespace

void prepareInterruption() {
  if (wakeRead >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

void interruptRunningPause() {
  if (pauseRunning == 0 || wakeWrite < 0) return;
  const int savedErrno = errno;
  const char wake = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &wake, 1);
  errno = savedErrno;
}

void waitTicksOrKey(std::int64_t ticks, int keyboardFd) {
  using Clock = std::chrono::steady_clock;
  // Wake-ups from before this pause are not for it.
  drainWake();
  pauseRunning = 1;
  int typedBefore = pendingInputBytes(keyboardFd);
  const auto deadline = Clock::now() + tickSpan(ticks);
  while (true) {
    std::chrono::nanoseconds wait = std::chrono::hours(24);
    if (ticks > 0) {
      wait = deadline - Clock::now();
      if (wait.count() <= 0) break;
    }
    pollfd watched[2] = {};
    nfds_t count = 0;
    int wakeIndex = -1;
    int keyboardIndex = -1;
    if (wakeRead >= 0) {
      wakeIndex = static_cast<int>(count);
      watched[count++] = {wakeRead, POLLIN, 0};
    }
    if (keyboardFd >= 0) {
      if (typedBefore > 0) {
        wait = std::min<std::chrono::nanoseconds>(wait, typedAheadCheck);
      } else {
        keyboardIndex = static_cast<int>(count);
        watched[count++] = {keyboardFd, POLLIN, 0};
      }
    }
    const timespec timeout = toTimespec(wait);
    const int ready = ::ppoll(watched, count, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) break;
    if (wakeIndex >= 0 && (watched[wakeIndex].revents & POLLIN) != 0) break;
    if (keyboardIndex >= 0) {
      const short events = watched[keyboardIndex].revents;
      if ((events & POLLIN) != 0) {
        if (!onlyAnswerCame(keyboardFd, typedBefore)) break;
        continue;
      }
      if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        keyboardFd = -1;  // the terminal is gone: the time alone ends the pause
      }
    } else if (keyboardFd >= 0) {
      const int typedNow = pendingInputBytes(keyboardFd);
      if (typedNow > typedBefore) {
        if (!onlyAnswerCame(keyboardFd, typedBefore)) break;
        continue;
      }
      // Someone else read keys meanwhile; count on from what is left.
      typedBefore = typedNow;
    }
  }
  pauseRunning = 0;
}

}  // namespace kolvex::screen
