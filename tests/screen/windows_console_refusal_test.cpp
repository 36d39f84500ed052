// A console that refuses virtual-terminal processing (an old console host)
// gets the plain form, and its mode and code page are put back after the
// run. Wine's console never refuses it, so the console calls the program
// makes are answered here by a fake standing in for kernel32 in the test
// program's import table, with standard output (a pipe) as its console.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/console.h"
#include "screen/text_screen.h"
#include "support/child_process.h"

namespace kolvex::testing {
namespace {

// The old console's own settings before the run.
constexpr DWORD oldConsoleMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
constexpr UINT oldCodePage = 437;

struct FakeConsole {
  DWORD mode = oldConsoleMode;
  UINT codePage = oldCodePage;
  UINT codePageDuringTheRun = 0;
  int refusals = 0;
};
FakeConsole console;

bool isTheConsole(HANDLE handle) {
  return handle == ::GetStdHandle(STD_OUTPUT_HANDLE);
}

decltype(&::GetConsoleMode) realGetConsoleMode = nullptr;
decltype(&::SetConsoleMode) realSetConsoleMode = nullptr;

BOOL WINAPI fakeGetConsoleMode(HANDLE handle, LPDWORD mode) {
  if (!isTheConsole(handle)) return realGetConsoleMode(handle, mode);
  *mode = console.mode;
  return TRUE;
}

BOOL WINAPI fakeSetConsoleMode(HANDLE handle, DWORD mode) {
  if (!isTheConsole(handle)) return realSetConsoleMode(handle, mode);
  if ((mode & (ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN)) != 0) {
    ++console.refusals;
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  console.mode = mode;
  return TRUE;
}

UINT WINAPI fakeGetConsoleOutputCP() {
  return console.codePage;
}

BOOL WINAPI fakeSetConsoleOutputCP(UINT codePage) {
  console.codePage = codePage;
  if (codePage != oldCodePage) console.codePageDuringTheRun = codePage;
  return TRUE;
}

// Points the test program's import of a kernel32 function at replacement;
// gives back what it pointed at, nullptr when the program imports no such
// function.
void* replaceImport(const char* function, void* replacement) {
  auto* base = reinterpret_cast<std::uint8_t*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (::_stricmp(reinterpret_cast<const char*>(base + library->Name), "kernel32.dll") != 0) {
      continue;
    }
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD protection = 0;
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      // NOLINTNEXTLINE(performance-no-int-to-ptr): an import slot holds an address
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONGLONG>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return previous;
    }
  }
  return nullptr;
}

TEST(ConsoleWithoutTerminalSequences, GetsThePlainFormAndItsSettingsBack) {
  const ChildOutcome outcome = runInChild([] {
    realGetConsoleMode = reinterpret_cast<decltype(realGetConsoleMode)>(
        replaceImport("GetConsoleMode", reinterpret_cast<void*>(fakeGetConsoleMode)));
    realSetConsoleMode = reinterpret_cast<decltype(realSetConsoleMode)>(
        replaceImport("SetConsoleMode", reinterpret_cast<void*>(fakeSetConsoleMode)));
    const bool replaced =
        realGetConsoleMode != nullptr && realSetConsoleMode != nullptr &&
        replaceImport("GetConsoleOutputCP", reinterpret_cast<void*>(fakeGetConsoleOutputCP)) &&
        replaceImport("SetConsoleOutputCP", reinterpret_cast<void*>(fakeSetConsoleOutputCP));
    if (!replaced) std::_Exit(2);
    screen::start();
    screen::clear();
    screen::setColors(15, 4);
    screen::printLine("plain \x1b[2J text");
    screen::releaseTerminal();
    screen::giveConsoleBack();
    if (screen::outputRedirected()) std::_Exit(3);
    if (console.refusals == 0) std::_Exit(4);
    if (console.codePageDuringTheRun != CP_UTF8) std::_Exit(5);
    if (console.mode != oldConsoleMode || console.codePage != oldCodePage) std::_Exit(6);
    std::_Exit(0);
  });
  EXPECT_EQ(outcome.exitStatus, 0)
      << "2: imports not found, 3: taken for a redirection, 4: terminal sequences never asked for, "
         "5: no UTF-8 code page for the glyphs, 6: mode or code page not put back";
  EXPECT_EQ(outcome.output, "plain ←[2J text\r\n");
}

}  // namespace
}  // namespace kolvex::testing
