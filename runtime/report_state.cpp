/*
 * Keeps the single report state that callers share, built on first use.
 */
#include "runtime/report_state.h"

namespace kolvex {

ReportState& reportState() {
  static ReportState state;
  return state;
}

}  // namespace kolvex
