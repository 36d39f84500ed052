// kolvex_console_screen.exe SNAPSHOT PROGRAM [ARGUMENT...]: runs the
// program in this console, as cmd.exe would, and writes what the console
// itself holds to SNAPSHOT, over and over while the program runs and once
// more when it has ended: the console's modes and code pages, its cursor,
// every cell of its window with the cell's PC colours, and, once the
// program is gone, the keys it left in the console's input for the shell.
// The console's own buffer is what a Windows user sees, whatever a
// terminal emulator makes of the console's drawing. Ends with the
// program's status.
//
// Before the program starts, the console is put in settings the program
// has to change (no virtual-terminal processing, code page 437), so that
// a setting left changed shows in the snapshot.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "windows_command_line.h"

namespace {

constexpr UINT startingCodePage = 437;
constexpr DWORD snapshotMilliseconds = 50;

std::string utf8Of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

struct ConsoleSettings {
  DWORD outputMode = 0;
  DWORD inputMode = 0;
  UINT outputCodePage = 0;
  UINT inputCodePage = 0;
};

ConsoleSettings settingsOf(HANDLE output, HANDLE input) {
  ConsoleSettings settings;
  ::GetConsoleMode(output, &settings.outputMode);
  ::GetConsoleMode(input, &settings.inputMode);
  settings.outputCodePage = ::GetConsoleOutputCP();
  settings.inputCodePage = ::GetConsoleCP();
  return settings;
}

void appendLine(std::string& out, const char* format, unsigned long first, unsigned long second) {
  char line[96];
  std::snprintf(line, sizeof line, format, first, second);
  out += line;
}

// The window's rows, each as its text in UTF-8 and then its cells' PC
// colours as two hexadecimal digits each (background, foreground).
void appendWindow(std::string& out, HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info) == 0) return;
  CONSOLE_CURSOR_INFO cursor{};
  ::GetConsoleCursorInfo(output, &cursor);
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  appendLine(out, "window %lu %lu\n", static_cast<unsigned long>(rows),
             static_cast<unsigned long>(columns));
  const int cursorRow = info.dwCursorPosition.Y - info.srWindow.Top + 1;
  const int cursorColumn = info.dwCursorPosition.X - info.srWindow.Left + 1;
  appendLine(out, "cursor %lu %lu", static_cast<unsigned long>(cursorRow),
             static_cast<unsigned long>(cursorColumn));
  out += cursor.bVisible != 0 ? " shown\n" : " hidden\n";
  std::vector<wchar_t> text(static_cast<std::size_t>(columns));
  std::vector<WORD> attributes(static_cast<std::size_t>(columns));
  for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
    const COORD start{info.srWindow.Left, row};
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(columns), start, &read);
    out += "text ";
    out += utf8Of(std::wstring_view(text.data(), read));
    out += '\n';
    ::ReadConsoleOutputAttribute(output, attributes.data(), static_cast<DWORD>(columns), start,
                                 &read);
    out += "colours ";
    for (DWORD column = 0; column < read; ++column) {
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02x", attributes[column] & 0xFF);
      out += pair;
    }
    out += '\n';
  }
}

// The keys going down that wait in the console's input, looked at, not taken.
void appendWaitingKeys(std::string& out, HANDLE input) {
  DWORD count = 0;
  if (::GetNumberOfConsoleInputEvents(input, &count) == 0 || count == 0) return;
  std::vector<INPUT_RECORD> records(count);
  DWORD seen = 0;
  if (::PeekConsoleInputW(input, records.data(), count, &seen) == 0) return;
  for (DWORD at = 0; at < seen; ++at) {
    const INPUT_RECORD& record = records[at];
    if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) continue;
    appendLine(out, "key %lu %lu\n", record.Event.KeyEvent.wVirtualKeyCode,
               record.Event.KeyEvent.uChar.UnicodeChar);
  }
}

void writeSnapshot(const std::wstring& path, const std::string& bytes) {
  const std::wstring partial = path + L".part";
  FILE* file = ::_wfopen(partial.c_str(), L"wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  // The reader on the other side never sees half a snapshot.
  ::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: kolvex_console_screen SNAPSHOT PROGRAM [ARGUMENT...]\n", stderr);
    return 120;
  }
  const std::wstring snapshotPath = argv[1];
  const HANDLE output =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
    std::fputs("kolvex_console_screen: no console\n", stderr);
    return 121;
  }
  DWORD outputMode = 0;
  ::GetConsoleMode(output, &outputMode);
  ::SetConsoleMode(output, outputMode & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                                            DISABLE_NEWLINE_AUTO_RETURN));
  ::SetConsoleOutputCP(startingCodePage);
  ::SetConsoleCP(startingCodePage);
  const ConsoleSettings before = settingsOf(output, input);

  std::wstring commandLine = kolvex::testing::commandLineOf(argc, argv, 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
    std::fprintf(stderr, "kolvex_console_screen: cannot start the program (%lu)\n",
                 ::GetLastError());
    return 122;
  }
  // Ctrl+C on the console is the program's to handle; this one waits for it.
  ::SetConsoleCtrlHandler(nullptr, TRUE);

  while (true) {
    const bool ended =
        ::WaitForSingleObject(process.hProcess, snapshotMilliseconds) == WAIT_OBJECT_0;
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    const ConsoleSettings now = settingsOf(output, input);
    std::string snapshot;
    snapshot += ended ? "ended " + std::to_string(status) + "\n" : std::string("running\n");
    appendLine(snapshot, "output-mode %lu %lu\n", before.outputMode, now.outputMode);
    appendLine(snapshot, "input-mode %lu %lu\n", before.inputMode, now.inputMode);
    appendLine(snapshot, "output-code-page %lu %lu\n", before.outputCodePage, now.outputCodePage);
    appendLine(snapshot, "input-code-page %lu %lu\n", before.inputCodePage, now.inputCodePage);
    appendWindow(snapshot, output);
    // Once the program is gone, what waits in the input is what the shell gets.
    appendWaitingKeys(snapshot, input);
    writeSnapshot(snapshotPath, snapshot);
    if (ended) return static_cast<int>(status);
  }
}
