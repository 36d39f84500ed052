// The break key's request, taken once by the check that acts on it.
#include <atomic>

#include "host/recorded_requests.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

std::atomic<bool> breakRequested{false};
static_assert(ATOMIC_BOOL_LOCK_FREE == 2);

}  // namespace

void recordBreakRequest() {
  breakRequested = true;
  noteRunEvent();
}

bool takeBreakRequest() {
  return breakRequested.exchange(false);
}

}  // namespace kolvex
