#include "runtime/start_up.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "driver/command_tail.h"
#include "driver/run_driver.h"
#include "runtime/console_output.h"
#include "runtime/numeric_support.h"
#include "runtime/report_state.h"
#include "runtime/run_report.h"
#include "runtime/run_signals.h"
#include "runtime/terminal_modes.h"
#include "screen/text_screen.h"

namespace kolvex {

void startUp(std::string commandTail) {
  setRunErrorHandler(reportRunError);
  ReportState& state = reportState();

  // Operating-system version: every system this builds on is new enough.
  // Memory: the C++ run-time lays out the data; the tail stays for the driver.
  setPlatformCommandTail(std::move(commandTail));

  // Numeric support: only the switch's value is left to show.
  writeConsoleText(numericSupportNotice(std::getenv("NO87")));

  // Trap handlers: the program's steps never divide, C++ integer arithmetic
  // does not trap, and the driver checks numeric ranges itself. Ctrl+C is
  // the break key here (see run_signals.cpp), and the host has no
  // critical-error hook.
  // Machine: no network query and no interrupt controller to touch.

  // Signals are taken before anything changes the terminal's settings
  // (asking for the cursor's place does, and so does taking the modes), so
  // that one arriving meanwhile waits for the first statement check and no
  // default action ends the program with the terminal left changed.
  takeOverSignals();
  screen::start();

  // Memory for texts and buffers comes from the C++ run-time as needed.

  state.inputRedirected = ::isatty(STDIN_FILENO) == 0;
  // The host has no break checking of its own to switch off.

  // In a pipeline (`kolvex LIST 32 | less`) the terminal belongs to the
  // others: its settings are never touched, and the pause is its time alone.
  if (!screen::outputRedirected()) takeTerminalModes();

  // No numeric settings to repeat and no stack frame to reserve.

  state.programRunning = true;
  runDriver();
}

}  // namespace kolvex
