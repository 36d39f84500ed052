#include "runtime/run_frame.h"

#include <csignal>
#include <cstdlib>

#include "errors/message_catalogue.h"
#include "errors/run_error.h"
#include "files/line_files.h"
#include "host/console.h"
#include "host/critical_errors.h"
#include "host/run_signals.h"
#include "runtime/failure_point.h"
#include "runtime/statement_check.h"
#include "screen/key_prompt.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr std::uint8_t failureStatus = 255;
constexpr std::uint8_t startUpReportHeading = 255;

enum class PendingReport : std::uint8_t { None, Failure, Break };

struct RunFrame {
  // Failures before the driver's first statement take the short form.
  bool programRunning = false;
  // Standard input is not the console: no key prompt after a report.
  bool inputRedirected = false;
  PendingReport pendingReport = PendingReport::None;
  // The latest failure reported, while pendingReport says there is one.
  MessageClass failureClass = MessageClass::RunTimeError;
  std::uint8_t exitStatus = 0;
  // Set by a failure while closing, so that the closing sequence ends.
  bool closeFailed = false;
};

RunFrame frame;

// CR LF; the screen's cursor moves as a report's line end moves it.
void reportLineEnd() {
  writeConsoleText("\r\n");
  screen::followReportLineEnd();
}

// The report in the form the moment asks for; the caller decides what
// comes after it. What the screen has buffered goes out first, so the
// report stands where the cursor is.
void writeReport(RunError error) {
  screen::flush();
  // A start-up report always takes this form: a line end and "run-time
  // error " before its own text, no location, no prompt.
  if (error.messageClass == MessageClass::StartUpReport) {
    writeConsoleText(*findMessage(MessageClass::StartUpReport, startUpReportHeading));
    writeConsoleText(messageText(error));
    frame.exitStatus = failureStatus;
    return;
  }
  // Before the driver's first statement no file is open and no line end
  // frames the text. It still ends a run that never started, which a
  // batch file's IF ERRORLEVEL 1 or a shell's && must see as a failure.
  if (!frame.programRunning) {
    writeConsoleText(messageText(error));
    frame.exitStatus = failureStatus;
    return;
  }
  frame.pendingReport = PendingReport::Failure;
  frame.failureClass = error.messageClass;
  frame.exitStatus = failureStatus;
  reportLineEnd();
  writeConsoleText(messageText(error));
  if (reportCarriesLocation(error.messageClass)) {
    writeConsoleText(locationPart(error.messageClass, currentStatementPoint()));
  }
  reportLineEnd();
}

[[noreturn]] void reportAndEnd(RunError error) {
  writeReport(error);
  endProgram();
}

// Closing goes on after a failure with the files that are left: each
// failure gets its report, none of them starts a second end.
void reportCloseFailure(std::uint8_t runTimeError) {
  writeReport(RunError{MessageClass::RunTimeError, runTimeError});
  frame.closeFailed = true;
}

void closeEveryFile() {
  closeAllFiles(reportCloseFailure);
}

bool asksForKeyPrompt() {
  switch (frame.pendingReport) {
    case PendingReport::None:
      return false;
    case PendingReport::Break:
      return true;
    case PendingReport::Failure:
      return frame.failureClass != MessageClass::SystemFatal;
  }
  return false;
}

bool terminateRequested() {
  return terminateRequest() != 0;
}

// Read from the keyboard only when both standard input and output are the
// console.
void promptForKey() {
  if (frame.inputRedirected || screen::outputRedirected()) return;
  reportLineEnd();
  writeConsoleText(*findMessage(MessageClass::ReportLabel, labels::KeyPrompt));
  screen::waitForOneKey(terminateRequested);
  reportLineEnd();
}

}  // namespace

void takeOverFailures() {
  setRunErrorHandler(reportAndEnd);
}

void enterRunning(bool inputRedirected) {
  frame.inputRedirected = inputRedirected;
  frame.programRunning = true;
}

void writeConsoleText(std::string_view text) {
  screen::writeReportText(text);
}

void setExitStatus(std::uint8_t status) {
  frame.exitStatus = status;
}

void closeFiles() {
  closeEveryFile();
  if (frame.closeFailed) endProgram();
}

void reportBreak() {
  screen::discardTypedKeys();
  frame.pendingReport = PendingReport::Break;
  screen::flush();
  writeConsoleText(*findMessage(MessageClass::ReportLabel, labels::Break));
  endProgram();
}

void stopForJobControl() {
  screen::releaseTerminal();
  screen::giveConsoleBack();
  stopWithDefaultAction();
  screen::retakeConsole();
  screen::retakeTerminal();
}

void endProgram() {
  closeEveryFile();
  // A terminate request also ends the wait of a prompt already showing.
  if (asksForKeyPrompt() && terminateRequest() == 0) promptForKey();
  screen::releaseTerminal();
  // Ending by a signal does not wait for anything.
  if (terminateRequest() == 0) screen::awaitCursorAnswer();
  // From here no signal may cut in between the handlers going and the end.
  blockRunSignals();
  giveCriticalErrorsBack();
  giveBackSignals();
  screen::giveConsoleBack();
  if (const int terminating = terminateRequest(); terminating != 0) endBySignal(terminating);
  // A break ends the way an interrupted program ends here, by the interrupt
  // signal itself (a shell sees status 130), not with status 0: a run cut
  // short must not pass for a finished one, or `kolvex LIST 32 && mv ...`
  // would put a partial list in place of the whole one.
  if (frame.pendingReport == PendingReport::Break) endBySignal(SIGINT);
  std::_Exit(frame.exitStatus);
}

}  // namespace kolvex
