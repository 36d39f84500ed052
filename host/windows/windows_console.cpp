// The Windows console, owned for the run: its input (CONIN$) opened once,
// virtual-terminal processing and the UTF-8 output code page switched on
// for the run and everything put back on every way out, size and cursor
// read from the console itself. Keys are watched by peeking at the
// console's input, so a key that ends the pause stays for the shell.
#include <windows.h>

#include <atomic>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "host/windows/windows_console.h"
#include "host/windows/windows_handles.h"

namespace kolvex::screen {
namespace {

using Clock = ConsoleClock;

bool consoleOpened = false;
HANDLE consoleInput = INVALID_HANDLE_VALUE;

// What the console had before the run, put back on every way out.
struct SavedOutput {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  UINT codePage = 0;
};
SavedOutput savedOutput;
std::atomic<bool> outputChanged{false};

DWORD savedInputMode = 0;
UINT savedInputCodePage = 0;
bool takeTried = false;
std::atomic<bool> modesTaken{false};

DWORD modeBeforeSingleKey = 0;
bool singleKeyModeSet = false;

HANDLE wakeEvent = nullptr;
std::atomic<bool> wakeWindowOpen{false};

// The console's own input or output (CONIN$, CONOUT$), whatever the
// standard handles are.
HANDLE openConsoleDevice(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void openConsole() {
  if (consoleOpened) return;
  consoleOpened = true;
  consoleInput = openConsoleDevice(L"CONIN$");
  wakeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

std::optional<CONSOLE_SCREEN_BUFFER_INFO> bufferInfo(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(handle, &info) == 0) return std::nullopt;
  return info;
}

// Takes the console over for the control sequences; false where it refuses
// them, and the run shows the plain form.
bool switchToTerminalOutput(HANDLE output) {
  DWORD mode = 0;
  if (::GetConsoleMode(output, &mode) == 0) return false;
  savedOutput = {output, mode, ::GetConsoleOutputCP()};
  outputChanged = true;
  ::SetConsoleOutputCP(CP_UTF8);
  // The cursor waits at the end of a full row, as on a terminal, instead
  // of moving to the next row at once.
  const DWORD terminalMode = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (::SetConsoleMode(output, terminalMode | DISABLE_NEWLINE_AUTO_RETURN) != 0) return true;
  return ::SetConsoleMode(output, terminalMode) != 0;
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
    if (isKeyGoingDown(records[at])) ++queued.keys;
  }
  return queued;
}

}  // namespace

bool isKeyGoingDown(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0;
}

bool answersKeyPrompt(const INPUT_RECORD& record) {
  if (!isKeyGoingDown(record)) return false;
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

ConsoleFacts probeConsole() {
  openConsole();
  ConsoleFacts facts;
  facts.outputIsTerminal = isTerminal(standardOutputNumber);
  if (facts.outputIsTerminal && !switchToTerminalOutput(hostHandleOf(standardOutputNumber))) {
    facts.dumbTerminal = true;
  }
  if (const auto size = terminalSize(standardOutputNumber)) {
    facts.rows = size->row;
    facts.columns = size->column;
  }
  return facts;
}

std::optional<CursorPosition> terminalSize(int fd) {
  const auto info = bufferInfo(hostHandleOf(fd));
  if (!info) return std::nullopt;
  const int rows = info->srWindow.Bottom - info->srWindow.Top + 1;
  const int columns = info->srWindow.Right - info->srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  return CursorPosition{rows, columns};
}

bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(hostHandleOf(fd), &mode) != 0;
}

bool standardInputIsTerminal() {
  return isTerminal(standardInputNumber);
}

void takeConsole() {
  openConsole();
  if (takeTried) return;
  takeTried = true;
  if (consoleInput == INVALID_HANDLE_VALUE ||
      ::GetConsoleMode(consoleInput, &savedInputMode) == 0) {
    return;
  }
  savedInputCodePage = ::GetConsoleCP();
  // Keys are neither echoed nor held back for a whole line and stay queued
  // for whoever reads next (the shell, after the end); Ctrl+C and
  // Ctrl+Break still reach the control handler.
  const DWORD runMode =
      (savedInputMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) |
      ENABLE_PROCESSED_INPUT;
  modesTaken = true;
  ::SetConsoleMode(consoleInput, runMode);
}

// The console's own output, whatever standard output is: the visible
// window blanked in the console's grey on black, the cursor at its top.
void clearStartingConsole() {
  const HANDLE console = openConsoleDevice(L"CONOUT$");
  if (console == INVALID_HANDLE_VALUE) return;
  if (const auto info = bufferInfo(console)) {
    const SMALL_RECT window = info->srWindow;
    const DWORD width = static_cast<DWORD>(info->dwSize.X);
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
      DWORD done = 0;
      ::FillConsoleOutputCharacterW(console, L' ', width, COORD{0, row}, &done);
      ::FillConsoleOutputAttribute(console, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE,
                                   width, COORD{0, row}, &done);
    }
    ::SetConsoleCursorPosition(console, COORD{window.Left, window.Top});
  }
  ::CloseHandle(console);
}

void giveConsoleBack() {
  if (modesTaken) {
    ::SetConsoleMode(consoleInput, savedInputMode);
    ::SetConsoleCP(savedInputCodePage);
  }
  if (outputChanged.exchange(false)) {
    ::SetConsoleMode(savedOutput.handle, savedOutput.mode);
    ::SetConsoleOutputCP(savedOutput.codePage);
  }
}

// The console knows where its cursor is; nothing is asked of the user's
// side, no key can be taken for an answer and none can come late.
std::optional<CursorPosition> queryCursorPosition(std::chrono::milliseconds /*timeout*/) {
  const auto info = bufferInfo(hostHandleOf(standardOutputNumber));
  if (!info) return std::nullopt;
  return CursorPosition{info->dwCursorPosition.Y - info->srWindow.Top + 1,
                        info->dwCursorPosition.X - info->srWindow.Left + 1};
}

void discardTypedKeys() {
  if (consoleInput != INVALID_HANDLE_VALUE) ::FlushConsoleInputBuffer(consoleInput);
}

KeyWatch watchTypedKeys() {
  if (consoleInput == INVALID_HANDLE_VALUE) return {};
  return KeyWatch{true, peekQueued(consoleInput).keys};
}

ConsoleWait waitForConsole(std::optional<Clock::time_point> deadline, KeyWatch& keys) {
  const bool watching = keys.watching && consoleInput != INVALID_HANDLE_VALUE;
  for (;;) {
    DWORD wait = INFINITE;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return ConsoleWait::TimeUp;
      wait = static_cast<DWORD>(left.count());
    }
    HANDLE watched[2] = {};
    DWORD count = 0;
    DWORD wakeIndex = MAXDWORD;
    DWORD inputIndex = MAXDWORD;
    if (wakeWindowOpen && wakeEvent != nullptr) {
      wakeIndex = count;
      watched[count++] = wakeEvent;
    }
    if (watching) {
      const QueuedInput queued = peekQueued(consoleInput);
      if (queued.keys > keys.typedBefore) return ConsoleWait::KeyTyped;
      // Someone else read keys meanwhile; count on from what is left.
      keys.typedBefore = queued.keys;
      if (queued.events > 0) {
        const auto check = static_cast<DWORD>(typedAheadCheck.count());
        wait = wait < check ? wait : check;
      } else {
        inputIndex = count;
        watched[count++] = consoleInput;
      }
    }
    const DWORD woken = count == 0 ? (::Sleep(wait), WAIT_TIMEOUT)
                                   : ::WaitForMultipleObjects(count, watched, FALSE, wait);
    if (woken == WAIT_FAILED) {
      return inputIndex != MAXDWORD ? ConsoleWait::KeyboardGone : ConsoleWait::Failed;
    }
    if (wakeIndex != MAXDWORD && woken == WAIT_OBJECT_0 + wakeIndex) {
      ::ResetEvent(wakeEvent);
      return ConsoleWait::Woken;
    }
  }
}

WakeWindow::WakeWindow() {
  openConsole();
  if (wakeEvent != nullptr) ::ResetEvent(wakeEvent);
  wakeWindowOpen = true;
}

WakeWindow::~WakeWindow() {
  wakeWindowOpen = false;
}

void wakeConsole() {
  if (wakeWindowOpen && wakeEvent != nullptr) ::SetEvent(wakeEvent);
}

bool takeKeyPress() {
  DWORD waiting = 0;
  while (::GetNumberOfConsoleInputEvents(consoleInput, &waiting) != 0 && waiting > 0) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (::ReadConsoleInputW(consoleInput, &record, 1, &got) == 0 || got == 0) return false;
    if (answersKeyPrompt(record)) return true;
  }
  return false;
}

SingleKeyModes::SingleKeyModes() {
  openConsole();
  singleKeyModeSet = consoleInput != INVALID_HANDLE_VALUE &&
                     ::GetConsoleMode(consoleInput, &modeBeforeSingleKey) != 0;
  // Ctrl+C is a key like any other here, and nothing is echoed.
  if (singleKeyModeSet) ::SetConsoleMode(consoleInput, 0);
}

SingleKeyModes::~SingleKeyModes() {
  if (singleKeyModeSet) ::SetConsoleMode(consoleInput, modeBeforeSingleKey);
}

}  // namespace kolvex::screen
