// The console's input modes for the run, and everything the run changed on
// the console put back on every way out.
#include <windows.h>

#include <atomic>

#include "runtime/terminal_modes.h"
#include "screen/windows_console.h"

namespace kolvex {
namespace {

HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
UINT savedInputCodePage = 0;
DWORD runMode = 0;
std::atomic<bool> modesTaken{false};

}  // namespace

void takeTerminalModes() {
  consoleInput =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (consoleInput == INVALID_HANDLE_VALUE) return;
  if (::GetConsoleMode(consoleInput, &savedMode) == 0) {
    ::CloseHandle(consoleInput);
    consoleInput = INVALID_HANDLE_VALUE;
    return;
  }
  savedInputCodePage = ::GetConsoleCP();
  // Keys are neither echoed nor held back for a whole line and stay queued
  // for whoever reads next (the shell, after the end); Ctrl+C and
  // Ctrl+Break still reach the control handler.
  runMode = (savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) |
            ENABLE_PROCESSED_INPUT;
  modesTaken = true;
  applyRunModes();
}

void applyRunModes() {
  if (modesTaken) ::SetConsoleMode(consoleInput, runMode);
}

void restoreTerminalModes() {
  if (modesTaken) {
    ::SetConsoleMode(consoleInput, savedMode);
    ::SetConsoleCP(savedInputCodePage);
  }
  screen::restoreConsoleOutput();
}

void discardTypedKeys() {
  if (consoleInput != INVALID_HANDLE_VALUE) ::FlushConsoleInputBuffer(consoleInput);
}

// The console has no stop key that holds output: Pause suspends the
// program inside the console itself, and any key lets it go on.
void restartHeldOutput() {}

}  // namespace kolvex
