// A host with no job control: nothing stops the run from outside, so no
// stop is ever requested, and there is no stop to make or come back from.
#include "host/console.h"
#include "host/run_signals.h"

namespace kolvex {

bool takeJobStopRequest() {
  return false;
}

void stopWithDefaultAction() {}

}  // namespace kolvex

namespace kolvex::screen {

void retakeConsole() {}

}  // namespace kolvex::screen
