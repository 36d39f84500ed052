// The request to end, which stays: the end itself still needs to see it.
#include <atomic>

#include "host/recorded_requests.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

std::atomic<int> terminateSignal{0};
static_assert(ATOMIC_INT_LOCK_FREE == 2);

}  // namespace

void recordTerminateRequest(int signalNumber) {
  terminateSignal = signalNumber;
  noteRunEvent();
}

int terminateRequest() {
  return terminateSignal;
}

}  // namespace kolvex
