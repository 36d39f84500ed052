// The key watcher on Windows: a console control handler that only records
// Ctrl+C and Ctrl+Break, and that holds a closing console, a log-off or a
// shut-down until the run has ended in order. The statement check acts on
// what it recorded.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "host/console.h"
#include "host/recorded_requests.h"
#include "host/run_signals.h"
#include "host/windows/windows_run_signals.h"

namespace kolvex {
namespace {

// The status Windows gives a console program ended by Ctrl+C, its
// counterpart of the interrupt signal.
constexpr UINT controlCExit = 0xC000013AU;

// Longer than Windows waits after a close, log-off or shut-down event
// before it ends the process itself (a few seconds); the run's own end
// comes first.
constexpr DWORD closingWaitMilliseconds = 10000;

std::atomic<bool> signalsTaken{false};
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// A crash still gives the console back as it was.
LONG WINAPI onFatal(EXCEPTION_POINTERS* exception) {
  screen::giveConsoleBack();
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

BOOL WINAPI onConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      recordBreakRequest();
      screen::wakeConsole();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      recordTerminateRequest(SIGTERM);
      screen::wakeConsole();
      // Returning would let Windows end the process at once; the main
      // thread closes the files and ends it instead.
      ::Sleep(closingWaitMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

void takeOverSignals() {
  ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  previousFilter = ::SetUnhandledExceptionFilter(onFatal);
  signalsTaken = true;
}

void giveBackSignals() {
  if (!signalsTaken.exchange(false)) return;
  ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
  ::SetUnhandledExceptionFilter(previousFilter);
}

void blockRunSignals() {
  // Ctrl+C from here on is ignored rather than ending the process halfway
  // through its last steps.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
}

// Every way a run is cut short ends with the status of a program Ctrl+C
// ended, so that a batch file never takes it for a finished run.
void endBySignal(int /*signalNumber*/) {
  ::ExitProcess(controlCExit);
}

}  // namespace kolvex
