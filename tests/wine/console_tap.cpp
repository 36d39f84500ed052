// kolvex_console_tap.exe TAP PROGRAM [ARGUMENT...]: runs the program in
// this console and appends every byte it writes to the console's output
// to the file TAP, in order and as it goes, so that a terminal emulator
// on the other side can show what a console with virtual-terminal
// processing makes of them. Wine's console cannot: it keeps the sequences
// as text in its cells. Ends with the program's status.
//
// The program is run as a debugged process with a breakpoint on WriteFile,
// so nothing in it changes: at each call the bytes are read out of it, and
// they go to the tap when the call returns.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "windows_command_line.h"

namespace {

constexpr unsigned char breakpointInstruction = 0xCC;
constexpr DWORD trapFlag = 0x100;

struct Breakpoint {
  HANDLE process = nullptr;
  unsigned char* address = nullptr;
  unsigned char original = 0;
  bool set = false;
};

bool writeCode(HANDLE process, unsigned char* address, unsigned char byte) {
  SIZE_T done = 0;
  if (::WriteProcessMemory(process, address, &byte, 1, &done) == 0 || done != 1) return false;
  ::FlushInstructionCache(process, address, 1);
  return true;
}

bool arm(Breakpoint& breakpoint) {
  SIZE_T done = 0;
  if (::ReadProcessMemory(breakpoint.process, breakpoint.address, &breakpoint.original, 1, &done) ==
          0 ||
      done != 1) {
    return false;
  }
  breakpoint.set = writeCode(breakpoint.process, breakpoint.address, breakpointInstruction);
  return breakpoint.set;
}

void disarm(Breakpoint& breakpoint) {
  if (breakpoint.set) writeCode(breakpoint.process, breakpoint.address, breakpoint.original);
  breakpoint.set = false;
}

// The bytes of a WriteFile call the program is making to the console;
// nothing for a call to anything else.
// Registers and the stack hold addresses in the program's memory, not in
// this one's: they are only handed back to ReadProcessMemory.
const void* theirAddress(DWORD64 value) {
  return reinterpret_cast<const void*>(value);  // NOLINT(performance-no-int-to-ptr)
}

std::vector<char> bytesOfCall(HANDLE process, const CONTEXT& call, HANDLE consoleOutput) {
  // x64 calling convention: handle, buffer, length in RCX, RDX, R8.
  if (call.Rcx != reinterpret_cast<DWORD64>(consoleOutput) || call.R8 == 0) return {};
  std::vector<char> bytes(static_cast<std::size_t>(call.R8 & 0xFFFFFFFF));
  SIZE_T read = 0;
  if (::ReadProcessMemory(process, theirAddress(call.Rdx), bytes.data(), bytes.size(), &read) ==
      0) {
    return {};
  }
  bytes.resize(read);
  return bytes;
}

unsigned char* returnAddressOf(HANDLE process, const CONTEXT& call) {
  unsigned char* address = nullptr;
  SIZE_T read = 0;
  ::ReadProcessMemory(process, theirAddress(call.Rsp), &address, sizeof address, &read);
  return read == sizeof address ? address : nullptr;
}

// The program reads its cursor from the console, which under Wine starts
// on row 1 whatever the terminal on the other side of the tap shows; with
// KOLVEX_CONSOLE_CURSOR ("row;column", from 1) it starts there instead.
void placeCursorAsAsked(HANDLE consoleOutput) {
  const wchar_t* asked = ::_wgetenv(L"KOLVEX_CONSOLE_CURSOR");
  int row = 0;
  int column = 0;
  if (asked == nullptr || std::swscanf(asked, L"%d;%d", &row, &column) != 2 || row < 1 ||
      column < 1) {
    return;
  }
  ::SetConsoleCursorPosition(consoleOutput,
                             COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)});
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: kolvex_console_tap TAP PROGRAM [ARGUMENT...]\n", stderr);
    return 120;
  }
  const HANDLE tap = ::CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (tap == INVALID_HANDLE_VALUE) {
    std::fputs("kolvex_console_tap: cannot make the tap file\n", stderr);
    return 121;
  }
  // The program inherits this console's handles with their values.
  const HANDLE consoleOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // System libraries sit at the same address in every process of a session.
  auto* writeFile = reinterpret_cast<unsigned char*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "WriteFile"));

  placeCursorAsAsked(consoleOutput);

  std::wstring commandLine = kolvex::testing::commandLineOf(argc, argv, 2);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (writeFile == nullptr ||
      ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS,
                       nullptr, nullptr, &startup, &process) == 0) {
    std::fprintf(stderr, "kolvex_console_tap: cannot start the program (%lu)\n", ::GetLastError());
    return 122;
  }
  // Ctrl+C on the console is the program's to handle; this one waits for it.
  ::SetConsoleCtrlHandler(nullptr, TRUE);

  Breakpoint entry{process.hProcess, writeFile};
  // The bytes of a call go to the tap once the call has returned, when the
  // console has them: what the other side shows has been written.
  Breakpoint callReturn{process.hProcess};
  std::vector<char> callBytes;
  bool armed = false;
  while (true) {
    DEBUG_EVENT event{};
    if (::WaitForDebugEvent(&event, INFINITE) == 0) return 123;
    DWORD continueStatus = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) {
          ::CloseHandle(event.u.CreateProcessInfo.hFile);
        }
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) ::CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT: {
        const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
        const HANDLE thread =
            ::OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
        CONTEXT call{};
        call.ContextFlags = CONTEXT_FULL;
        ::GetThreadContext(thread, &call);
        const bool breakpoint = record.ExceptionCode == EXCEPTION_BREAKPOINT;
        if (breakpoint && record.ExceptionAddress == entry.address && entry.set) {
          callBytes = bytesOfCall(process.hProcess, call, consoleOutput);
          if (!callBytes.empty() && !callReturn.set) {
            callReturn.address = returnAddressOf(process.hProcess, call);
            if (callReturn.address != nullptr) arm(callReturn);
          }
          // Runs the real first instruction one step, then arms again.
          disarm(entry);
          call.Rip = reinterpret_cast<DWORD64>(entry.address);
          call.EFlags |= trapFlag;
          ::SetThreadContext(thread, &call);
        } else if (breakpoint && record.ExceptionAddress == callReturn.address && callReturn.set) {
          DWORD written = 0;
          ::WriteFile(tap, callBytes.data(), static_cast<DWORD>(callBytes.size()), &written,
                      nullptr);
          callBytes.clear();
          disarm(callReturn);
          call.Rip = reinterpret_cast<DWORD64>(callReturn.address);
          ::SetThreadContext(thread, &call);
        } else if (breakpoint && !armed) {
          // The loader's own breakpoint: every library is in place now.
          armed = arm(entry);
        } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && !entry.set && armed) {
          arm(entry);
        } else {
          continueStatus = DBG_EXCEPTION_NOT_HANDLED;
        }
        if (thread != nullptr) ::CloseHandle(thread);
        break;
      }
      case EXIT_PROCESS_DEBUG_EVENT: {
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        ::GetExitCodeProcess(process.hProcess, &status);
        ::CloseHandle(tap);
        return static_cast<int>(status);
      }
      default:
        break;
    }
    ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
  }
}
