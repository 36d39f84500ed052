// A console that holds the output itself (a terminal's Ctrl+S, the Windows
// console's Pause key) needs nothing of the run: it never asks it to hold.
#include "host/run_signals.h"

namespace kolvex {

bool takeSuspendRequest() {
  return false;
}

void holdWhileSuspended() {}

}  // namespace kolvex
