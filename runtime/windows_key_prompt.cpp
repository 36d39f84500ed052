// "Hit any key" on the Windows console: one key going down read from the
// console's input, whatever it is, Ctrl+C included.
#include <windows.h>

#include "runtime/key_prompt.h"
#include "runtime/run_signals.h"

namespace kolvex {
namespace {

// Keys typed while the prompt appears are not taken as the answer.
constexpr DWORD settleMilliseconds = 150;
// The rest of a key (its going up, a dead key's second record) arrives
// within this and is thrown away with it.
constexpr DWORD keyRestMilliseconds = 50;
// How often a terminate request is looked at while waiting.
constexpr DWORD requestCheckMilliseconds = 50;

bool isKeyGoingDown(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0;
}

// Waits for the time unless a terminate request comes first.
bool settle(DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += requestCheckMilliseconds) {
    if (terminateRequest() != 0) return false;
    ::Sleep(requestCheckMilliseconds);
  }
  return terminateRequest() == 0;
}

}  // namespace

void waitForOneKey() {
  const HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return;
  DWORD found = 0;
  const bool haveMode = ::GetConsoleMode(input, &found) != 0;
  // Ctrl+C is a key like any other here, and nothing is echoed.
  if (haveMode) ::SetConsoleMode(input, 0);
  if (settle(settleMilliseconds)) {
    ::FlushConsoleInputBuffer(input);
    while (terminateRequest() == 0) {
      const DWORD ready = ::WaitForSingleObject(input, requestCheckMilliseconds);
      if (ready == WAIT_FAILED) break;
      if (ready != WAIT_OBJECT_0) continue;
      INPUT_RECORD record{};
      DWORD got = 0;
      if (::ReadConsoleInputW(input, &record, 1, &got) == 0) break;
      if (got == 1 && isKeyGoingDown(record)) {
        settle(keyRestMilliseconds);
        ::FlushConsoleInputBuffer(input);
        break;
      }
    }
  }
  if (haveMode) ::SetConsoleMode(input, found);
  ::CloseHandle(input);
}

}  // namespace kolvex
