// The check made before every statement of the driver. Each call site names
// its statement by a fixed point number, which a failure report shows as the
// place the failing step was called from.
#pragma once

#include <cstdint>

#include "host/run_signals.h"

namespace kolvex {

// The statement about to run, as the report's failure point gives it.
struct StatementPoint {
  std::uint16_t offset = 0;
};

namespace statement_check_detail {

inline StatementPoint latestPoint;

void actOnRunEvents();

}  // namespace statement_check_detail

// Acts on the keys and signals recorded since the last check: a stop for
// job control, a request to terminate, the break. With nothing recorded it
// costs a store, one relaxed load and no system call.
inline void statementCheck(StatementPoint point) {
  statement_check_detail::latestPoint = point;
  if (runEventWaiting()) {
    statement_check_detail::actOnRunEvents();
  }
}

// The point recorded by the latest check.
StatementPoint currentStatementPoint();

}  // namespace kolvex
