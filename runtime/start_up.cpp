#include "runtime/start_up.h"

#include <cstdlib>

#include "files/line_files.h"
#include "host/console.h"
#include "host/critical_errors.h"
#include "host/platform_start.h"
#include "host/run_signals.h"
#include "runtime/no87_notice.h"
#include "runtime/run_frame.h"
#include "screen/text_screen.h"

namespace kolvex {

void startUp(DriverEntry runDriver) {
  takeOverFailures();
  preparePlatform();

  writeConsoleText(no87Notice(std::getenv("NO87")));

  // Signals are taken before anything changes the terminal's settings
  // (asking for the cursor's place does, and so does taking the modes), so
  // that one arriving meanwhile waits for the first statement check and no
  // default action ends the program with the terminal left changed.
  takeOverSignals();
  // Before the first file is opened: a drive that fails from here on is a
  // run error, never a prompt.
  takeCriticalErrors();
  screen::start();
  // A read from a device may wait for the user, who must first see every
  // line shown so far.
  setDeviceWaitHook(screen::flush);

  // In a pipeline (`kolvex LIST 32 | less`) the terminal belongs to the
  // others: its settings are never touched, and the pause is its time alone.
  if (!screen::outputRedirected()) screen::takeConsole();

  enterRunning(!screen::standardInputIsTerminal());
  runDriver();
  // The driver ends through endProgram on every path; should it come back,
  // the end is still the orderly one.
  endProgram();
}

}  // namespace kolvex
