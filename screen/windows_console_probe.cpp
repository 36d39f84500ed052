// The Windows console: virtual-terminal processing and the UTF-8 output
// code page switched on for the run, size and cursor read from the console
// itself.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "screen/console_probe.h"
#include "screen/windows_console.h"

namespace kolvex::screen {
namespace {

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

HANDLE consoleInput = INVALID_HANDLE_VALUE;

// What the console had before the run, put back on every way out.
struct SavedOutput {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  UINT codePage = 0;
};
SavedOutput savedOutput;
std::atomic<bool> outputChanged{false};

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

}  // namespace

HANDLE hostHandleOf(int fd) {
  switch (fd) {
    case 0:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return ::GetStdHandle(STD_ERROR_HANDLE);
    case consoleInputFd:
      return consoleInput;
    default:
      return INVALID_HANDLE_VALUE;
  }
}

void restoreConsoleOutput() {
  if (!outputChanged.exchange(false)) return;
  ::SetConsoleMode(savedOutput.handle, savedOutput.mode);
  ::SetConsoleOutputCP(savedOutput.codePage);
}

int pendingInputBytes(int terminalFd) {
  DWORD count = 0;
  if (::GetNumberOfConsoleInputEvents(hostHandleOf(terminalFd), &count) == 0) return 0;
  return static_cast<int>(count);
}

std::optional<CursorPosition> terminalSize(int fd) {
  const auto info = bufferInfo(hostHandleOf(fd));
  if (!info) return std::nullopt;
  const int rows = info->srWindow.Bottom - info->srWindow.Top + 1;
  const int columns = info->srWindow.Right - info->srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return std::nullopt;
  return CursorPosition{rows, columns};
}

ConsoleFacts probeConsole() {
  ConsoleFacts facts;
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  facts.outputIsTerminal = isTerminal(1);
  facts.dumbTerminal = environmentValue("TERM") == "dumb";
  if (consoleInput == INVALID_HANDLE_VALUE) {
    consoleInput =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (consoleInput != INVALID_HANDLE_VALUE) facts.keyboardFd = consoleInputFd;
  if (facts.outputIsTerminal && !switchToTerminalOutput(output)) facts.dumbTerminal = true;
  if (const auto size = terminalSize(1)) {
    facts.rows = size->row;
    facts.columns = size->column;
  }
  const std::string_view colorTerm = environmentValue("COLORTERM");
  if (colorTerm == "truecolor" || colorTerm == "24bit") facts.colorMode = ColorMode::TrueColor;
  return facts;
}

// The console knows where its cursor is; nothing is asked of the user's
// side and no key can be taken for an answer.
std::optional<CursorPosition> queryCursorPosition(int /*terminalFd*/,
                                                  std::chrono::milliseconds /*timeout*/) {
  const auto info = bufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE));
  if (!info) return std::nullopt;
  return CursorPosition{info->dwCursorPosition.Y - info->srWindow.Top + 1,
                        info->dwCursorPosition.X - info->srWindow.Left + 1};
}

bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(hostHandleOf(fd), &mode) != 0;
}

bool isQueryableTerminal(int fd) {
  return isTerminal(fd);
}

bool standardInputIsTerminal() {
  return isTerminal(0);
}

}  // namespace kolvex::screen
