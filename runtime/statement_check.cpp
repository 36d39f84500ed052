#include "runtime/statement_check.h"

#include "runtime/end_program.h"
#include "runtime/job_control.h"
#include "runtime/run_report.h"
#include "runtime/run_signals.h"

namespace kolvex {
namespace statement_check_detail {

// The printer echo is left out, so no key asks to toggle it. Suspending
// needs no step here either: the stop key holds the output in the terminal
// itself (see terminal_modes.cpp), so the program waits at its next screen
// output, not in this check.
void actOnRunEvents() {
  // Cleared before the requests are read: one recorded from here on sets
  // it again for the next check.
  runEventWaiting.store(false, std::memory_order_seq_cst);
  for (;;) {
    if (takeJobStopRequest()) {
      stopForJobControl();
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
