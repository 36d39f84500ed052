// The check made before every statement of the driver. Each call site names
// its statement by a fixed point number, which a failure report shows as the
// place the failing step was called from.
#pragma once

#include <cstdint>

namespace kolvex {

// The statement about to run, as the report's failure point gives it.
struct StatementPoint {
  std::uint16_t offset = 0;
};

// Acts on the keys and signals recorded since the last check: a stop for
// job control, a request to terminate, the break. With nothing recorded it
// costs a few flag tests and no system call.
void statementCheck(StatementPoint point);

// The point recorded by the latest check.
StatementPoint currentStatementPoint();

}  // namespace kolvex
