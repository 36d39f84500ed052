#include "runtime/key_prompt.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>

#include "runtime/posix_run_signals.h"
#include "runtime/run_signals.h"
#include "screen/console_probe.h"
#include "screen/cursor_answer.h"

namespace kolvex {
namespace {

// Keys typed while the prompt appears are not taken as the answer.
constexpr long settleMilliseconds = 150;
// The rest of a key's sequence (an arrow key sends three bytes) arrives
// within this and is thrown away with it.
constexpr long sequenceRestMilliseconds = 50;

enum class WaitResult { Ready, TimedOut, Terminated };

timespec fromMilliseconds(long milliseconds) {
  return timespec{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
}

timespec monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

long millisecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000L + (to.tv_nsec - from.tv_nsec) / 1000000L;
}

// Waits until fd is readable (fd < 0: never) or the time runs out (a
// negative limit: no limit); a terminate request ends the wait at once.
WaitResult waitForInput(int fd, long limitMilliseconds) {
  sigset_t terminating;
  sigemptyset(&terminating);
  addTerminateSignals(terminating);
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &terminating, &previous);
  // The request is looked at with its signals blocked and the wait lets
  // them in, so one that arrives in between cannot be missed.
  const timespec started = monotonicNow();
  WaitResult result = WaitResult::TimedOut;
  for (;;) {
    if (terminateRequest() != 0) {
      result = WaitResult::Terminated;
      break;
    }
    timespec remaining{};
    const timespec* limit = nullptr;
    if (limitMilliseconds >= 0) {
      const long left = limitMilliseconds - millisecondsBetween(started, monotonicNow());
      if (left <= 0) break;
      remaining = fromMilliseconds(left);
      limit = &remaining;
    }
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::ppoll(&watched, fd >= 0 ? 1 : 0, limit, &previous);
    if (ready > 0) {
      result = WaitResult::Ready;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// What the terminal holds now, without waiting.
std::string readWaitingBytes() {
  std::string bytes;
  while (screen::pendingInputBytes(STDIN_FILENO) > 0) {
    std::array<char, 64> chunk{};
    const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

void waitForOneKey() {
  termios found{};
  const bool haveModes = ::tcgetattr(STDIN_FILENO, &found) == 0;
  if (haveModes) {
    // Every key that sends something counts, Ctrl+C and the stop key
    // included, and none of them is echoed.
    termios keyModes = found;
    keyModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    keyModes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    keyModes.c_cc[VMIN] = 1;
    keyModes.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &keyModes);
  }
  if (waitForInput(-1, settleMilliseconds) != WaitResult::Terminated) {
    screen::discardTypedKeys(STDIN_FILENO);
    while (waitForInput(STDIN_FILENO, -1) == WaitResult::Ready) {
      std::string typed = readWaitingBytes();
      waitForInput(-1, sequenceRestMilliseconds);
      typed += readWaitingBytes();
      screen::discardTypedKeys(STDIN_FILENO);
      // A late answer to the cursor query is no key.
      screen::removeLateCursorAnswer(typed);
      if (!typed.empty()) break;
    }
  }
  if (haveModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &found);
}

}  // namespace kolvex
