// A system that runs one program at a time: nothing outside the run can ask
// it to end, so no request to end ever comes, and no signal can cut into
// its last steps.
#include "host/run_signals.h"

namespace kolvex {

int terminateRequest() {
  return 0;
}

void blockRunSignals() {}

}  // namespace kolvex
