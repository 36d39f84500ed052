#include "runtime/end_program.h"

#include <csignal>
#include <cstdlib>

#include "errors/message_catalogue.h"
#include "files/line_files.h"
#include "runtime/console_output.h"
#include "runtime/key_prompt.h"
#include "runtime/report_state.h"
#include "runtime/run_signals.h"
#include "runtime/terminal_modes.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

bool asksForKeyPrompt(const PendingReport& report) {
  switch (report.kind) {
    case PendingReportKind::None:
      return false;
    case PendingReportKind::Break:
      return true;
    case PendingReportKind::Failure:
      return report.error.messageClass != MessageClass::SystemFatal;
  }
  return false;
}

// Read from the keyboard only when both standard input and output are the
// console.
void promptForKey() {
  if (reportState().inputRedirected || screen::outputRedirected()) return;
  reportLineEnd();
  writeConsoleText(*findMessage(MessageClass::ReportLabel, labels::KeyPrompt));
  waitForOneKey();
  reportLineEnd();
}

}  // namespace

std::uint8_t exitStatus() {
  return reportState().exitStatus;
}
void setExitStatus(std::uint8_t status) {
  reportState().exitStatus = status;
}

void endProgram() {
  ReportState& state = reportState();
  // After a report the files are closed already; closing again finds none.
  closeAllFiles();
  // A terminate request also ends the wait of a prompt already showing.
  if (asksForKeyPrompt(state.pendingReport) && terminateRequest() == 0) promptForKey();
  screen::finish();
  // Ending by a signal does not wait for anything.
  if (terminateRequest() == 0) screen::awaitCursorAnswer();
  // From here no signal may cut in between the handlers going and the end.
  blockRunSignals();
  giveBackSignals();
  // The host has no break checking of its own to put back, no trap handlers
  // were taken over, and there is no numeric coprocessor to reset.
  state.programRunning = false;
  restoreTerminalModes();
  if (const int terminating = terminateRequest(); terminating != 0) endBySignal(terminating);
  // A break ends the way an interrupted program ends here, by the interrupt
  // signal itself (a shell sees status 130), not with status 0: a run cut
  // short must not pass for a finished one, or `kolvex LIST 32 && mv ...`
  // would put a partial list in place of the whole one.
  if (state.pendingReport.kind == PendingReportKind::Break) endBySignal(SIGINT);
  std::_Exit(state.exitStatus);
}

}  // namespace kolvex
