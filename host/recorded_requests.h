// The requests a key watcher records for the statement check to take
// (run_signals.h): a signal handler, a console control handler on a thread
// of its own, or the PC keyboard's interrupt. Each is one lock-free
// atomic, which the watcher may set at any moment.
#pragma once

namespace kolvex {

// Each records its request and raises the flag the statement check reads.
void recordBreakRequest();
// The break is recorded and not taken yet: a hold that the break ends
// looks, and leaves it for the check.
bool breakRequestWaiting();
// signalNumber: the signal that asks the program to end, the one
// terminateRequest gives.
void recordTerminateRequest(int signalNumber);

}  // namespace kolvex
