// The check made before every statement of the driver. Each call site names
// its statement by a fixed point number, which a failure report shows as the
// place the failing step was called from.
#pragma once

#include <atomic>
#include <cstdint>

namespace kolvex {

// The statement about to run, as the report's failure point gives it.
struct StatementPoint {
  std::uint16_t offset = 0;
};

namespace statement_check_detail {

// Set by the key watcher after it has recorded a request, so that a check
// with nothing waiting costs one load. Signal handlers and interrupt
// handlers set it: its loads and stores must never take a lock. A 386 has
// no compare-and-swap, so the type is not always lock-free there, yet it
// loads and stores a byte in one instruction, which is all this needs.
inline std::atomic<bool> runEventWaiting = false;
static_assert(ATOMIC_BOOL_LOCK_FREE != 0);

inline StatementPoint latestPoint;

void actOnRunEvents();

}  // namespace statement_check_detail

// Called by the key watcher (from a signal handler) after each request.
inline void noteRunEvent() {
  statement_check_detail::runEventWaiting.store(true, std::memory_order_seq_cst);
}

// Acts on the keys and signals recorded since the last check: a stop for
// job control, a request to terminate, the break. With nothing recorded it
// costs a store, one relaxed load and no system call.
inline void statementCheck(StatementPoint point) {
  statement_check_detail::latestPoint = point;
  if (statement_check_detail::runEventWaiting.load(std::memory_order_relaxed)) {
    statement_check_detail::actOnRunEvents();
  }
}

// The point recorded by the latest check.
StatementPoint currentStatementPoint();

}  // namespace kolvex
