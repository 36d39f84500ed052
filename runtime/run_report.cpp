#include "runtime/run_report.h"

#include "errors/message_catalogue.h"
#include "files/line_files.h"
#include "runtime/console_output.h"
#include "runtime/end_program.h"
#include "runtime/failure_point.h"
#include "runtime/report_state.h"
#include "runtime/terminal_modes.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr std::uint8_t failureStatus = 255;
constexpr std::uint8_t startUpReportHeading = 255;

// A start-up report always takes this form: a line end and "run-time
// error " before its own text, no location, no prompt.
[[noreturn]] void reportStartUpForm(RunError error) {
  writeConsoleText(*findMessage(MessageClass::StartUpReport, startUpReportHeading));
  writeConsoleText(messageText(error));
  reportState().exitStatus = failureStatus;
  endProgram();
}

// Before the driver's first statement no file is open and no line end
// frames the text. The status stays as it stands.
[[noreturn]] void reportBeforeRunning(RunError error) {
  writeConsoleText(messageText(error));
  endProgram();
}

}  // namespace

void reportRunError(RunError error) {
  ReportState& state = reportState();
  // Whatever the screen layer still holds goes out first, so the report
  // stands where the cursor is.
  screen::flushOutput();
  if (error.messageClass == MessageClass::StartUpReport) reportStartUpForm(error);
  if (!state.programRunning) reportBeforeRunning(error);
  state.pendingReport = PendingReport{PendingReportKind::Failure, error};
  state.exitStatus = failureStatus;
  reportLineEnd();
  writeConsoleText(messageText(error));
  if (reportCarriesLocation(error.messageClass)) {
    writeConsoleText(locationPart(error.messageClass, currentStatementPoint()));
  }
  reportLineEnd();
  // A failure while closing reports again from here; closing goes on with
  // the files left.
  closeAllFiles();
  endProgram();
}

void reportBreak() {
  discardTypedKeys();
  reportState().pendingReport = PendingReport{PendingReportKind::Break, RunError{}};
  screen::flushOutput();
  writeConsoleText(*findMessage(MessageClass::ReportLabel, labels::Break));
  closeAllFiles();
  endProgram();
}

}  // namespace kolvex
