// The requests a key watcher records for the statement check to take
// (run_signals.h), for the hosts whose watcher records them and does
// nothing more: a signal handler, or a console control handler on a thread
// of its own. Each is one lock-free atomic, which either may set at any
// moment.
#pragma once

namespace kolvex {

// Each records its request and raises the flag the statement check reads.
void recordBreakRequest();
// signalNumber: the signal that asks the program to end, the one
// terminateRequest gives.
void recordTerminateRequest(int signalNumber);

}  // namespace kolvex
