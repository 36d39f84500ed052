#include "runtime/statement_check.h"

#include "host/run_signals.h"
#include "runtime/run_frame.h"

namespace kolvex {
namespace statement_check_detail {

// A terminal's stop key needs nothing here: it holds the output in the
// terminal itself, so the program waits at its next screen output and any
// key lets it go on. The PC keyboard's suspend key holds the run here,
// between two statements.
void actOnRunEvents() {
  // Cleared before the requests are read: one recorded from here on sets
  // it again for the next check.
  clearRunEvent();
  for (;;) {
    if (takeJobStopRequest()) {
      stopForJobControl();
      continue;
    }
    if (takeSuspendRequest()) {
      holdWhileSuspended();
      continue;
    }
    if (terminateRequest() != 0) endProgram();
    if (takeBreakRequest()) reportBreak();
    return;
  }
}

}  // namespace statement_check_detail

StatementPoint currentStatementPoint() {
  return statement_check_detail::latestPoint;
}

}  // namespace kolvex
