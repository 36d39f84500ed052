/*
 * Gives up the screen, then the modes, before stopping, and retakes them in reverse order
 * afterwards.
 */
#include "runtime/job_control.h"

#include "runtime/run_signals.h"
#include "runtime/terminal_modes.h"
#include "screen/text_screen.h"

namespace kolvex {

void stopForJobControl() {
  screen::releaseTerminal();
  restoreTerminalModes();
  stopWithDefaultAction();
  applyRunModes();
  screen::retakeTerminal();
}

}  // namespace kolvex
