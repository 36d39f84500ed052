// The pause on the Windows console: the console's input is watched for a
// key going down, and nothing is read from it, so the key stays for the
// shell.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "screen/timed_pause.h"
#include "screen/windows_console.h"

namespace kolvex::screen {
namespace {

// With events already waiting the console's input reads as ready all the
// time, so it is looked at this often instead.
constexpr DWORD queuedEventsCheckMilliseconds = 10;

HANDLE wakeEvent = nullptr;
std::atomic<bool> pauseRunning{false};

// A key going down that a PC keyboard would count: not a shift, control,
// alt or lock key on its own.
bool countsAsKey(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

struct QueuedInput {
  DWORD events = 0;
  int keys = 0;
};

QueuedInput peekQueued(HANDLE input) {
  QueuedInput queued;
  if (::GetNumberOfConsoleInputEvents(input, &queued.events) == 0 || queued.events == 0) {
    return {};
  }
  std::vector<INPUT_RECORD> records(queued.events);
  DWORD seen = 0;
  if (::PeekConsoleInputW(input, records.data(), queued.events, &seen) == 0) return {};
  queued.events = seen;
  for (DWORD at = 0; at < seen; ++at) {
    if (countsAsKey(records[at])) ++queued.keys;
  }
  return queued;
}

}  // namespace

void prepareInterruption() {
  if (wakeEvent == nullptr) wakeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void interruptRunningPause() {
  if (pauseRunning && wakeEvent != nullptr) ::SetEvent(wakeEvent);
}

void waitTicksOrKey(std::int64_t ticks, int keyboardFd) {
  using Clock = std::chrono::steady_clock;
  // Wake-ups from before this pause are not for it.
  if (wakeEvent != nullptr) ::ResetEvent(wakeEvent);
  pauseRunning = true;
  HANDLE input = keyboardFd >= 0 ? hostHandleOf(keyboardFd) : INVALID_HANDLE_VALUE;
  int keysBefore = input != INVALID_HANDLE_VALUE ? peekQueued(input).keys : 0;
  const auto deadline = Clock::now() + tickSpan(ticks);
  while (true) {
    DWORD wait = INFINITE;
    if (ticks > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      wait = static_cast<DWORD>(left.count());
    }
    HANDLE watched[2] = {};
    DWORD count = 0;
    if (wakeEvent != nullptr) watched[count++] = wakeEvent;
    DWORD inputIndex = MAXDWORD;
    if (input != INVALID_HANDLE_VALUE) {
      const QueuedInput queued = peekQueued(input);
      if (queued.keys > keysBefore) break;
      // Someone else read keys meanwhile; count on from what is left.
      keysBefore = queued.keys;
      if (queued.events > 0) {
        wait = wait < queuedEventsCheckMilliseconds ? wait : queuedEventsCheckMilliseconds;
      } else {
        inputIndex = count;
        watched[count++] = input;
      }
    }
    const DWORD woken = count == 0 ? (::Sleep(wait), WAIT_TIMEOUT)
                                   : ::WaitForMultipleObjects(count, watched, FALSE, wait);
    if (wakeEvent != nullptr && woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_FAILED) {
      if (inputIndex == MAXDWORD) break;
      input = INVALID_HANDLE_VALUE;  // the console is gone: the time alone ends the pause
    }
  }
  pauseRunning = false;
}

}  // namespace kolvex::screen
