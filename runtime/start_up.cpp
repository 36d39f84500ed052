#include "runtime/start_up.h"

#include <cstdlib>

#include "files/line_files.h"
#include "runtime/console_output.h"
#include "runtime/end_program.h"
#include "runtime/numeric_support.h"
#include "runtime/report_state.h"
#include "runtime/run_report.h"
#include "runtime/run_signals.h"
#include "runtime/terminal_modes.h"
#include "screen/console_probe.h"
#include "screen/text_screen.h"

namespace kolvex {

void startUp(DriverEntry runDriver) {
  setRunErrorHandler(reportRunError);
  ReportState& state = reportState();

  // Operating-system version: every system this builds on is new enough.
  // Memory: the C++ run-time lays out the data; main has handed the command
  // tail to the driver already.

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
  // A read from a device may wait for the user, who must first see every
  // line shown so far.
  setDeviceWaitHook(screen::sendHeldOutput);

  // Memory for texts and buffers comes from the C++ run-time as needed.

  state.inputRedirected = !screen::standardInputIsTerminal();
  // The host has no break checking of its own to switch off.

  // In a pipeline (`kolvex LIST 32 | less`) the terminal belongs to the
  // others: its settings are never touched, and the pause is its time alone.
  if (!screen::outputRedirected()) takeTerminalModes();

  // No numeric settings to repeat and no stack frame to reserve.

  state.programRunning = true;
  runDriver();
  // The driver ends through endProgram on every path; should it come back,
  // the end is still the orderly one.
  endProgram();
}

}  // namespace kolvex
