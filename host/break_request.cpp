// The break key's request, taken once by the check that acts on it.
#include <atomic>

#include "host/recorded_requests.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

std::atomic<bool> breakRequested{false};
// Loaded, stored and exchanged in one instruction each, also on a 386,
// which has no compare-and-swap and so calls a bool atomic only sometimes
// lock-free.
static_assert(ATOMIC_BOOL_LOCK_FREE != 0);

}  // namespace

void recordBreakRequest() {
  breakRequested = true;
  noteRunEvent();
}

bool breakRequestWaiting() {
  return breakRequested;
}

bool takeBreakRequest() {
  return breakRequested.exchange(false);
}

}  // namespace kolvex
