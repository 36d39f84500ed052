// The key watcher of this program: the terminal turns the interrupt, stop
// and quit keys into signals, and the handlers only record them and end
// the console's wait. The statement check acts on what they recorded.
#pragma once

#include <atomic>

namespace kolvex {

namespace run_signals_detail {

// Set by the key watcher after it has recorded a request, so that a check
// with nothing waiting costs one load. Signal handlers and interrupt
// handlers set it: its loads and stores must never take a lock. A 386 has
// no compare-and-swap, so the type is not always lock-free there, yet it
// loads and stores a byte in one instruction, which is all this needs.
inline std::atomic<bool> eventWaiting = false;
static_assert(ATOMIC_BOOL_LOCK_FREE != 0);

}  // namespace run_signals_detail

// Called by every handler once it has recorded a request.
inline void noteRunEvent() {
  run_signals_detail::eventWaiting.store(true, std::memory_order_seq_cst);
}

// A request was recorded since the last clearRunEvent: the one load the
// statement check makes.
inline bool runEventWaiting() {
  return run_signals_detail::eventWaiting.load(std::memory_order_relaxed);
}

// Before the requests are read: one recorded from then on is seen at the
// next check.
inline void clearRunEvent() {
  run_signals_detail::eventWaiting.store(false, std::memory_order_seq_cst);
}

// Installs the handlers; the actions found before are kept for the end.
void takeOverSignals();

// Puts the actions found at start back in place.
void giveBackSignals();

// Requests recorded since the last look. Each read of a request also clears
// it, except the terminate request, which the end needs to see.
bool takeBreakRequest();
bool takeJobStopRequest();
// The signal that asked the program to end (SIGTERM, SIGHUP, SIGQUIT), or 0.
int terminateRequest();

// The PC keyboard's suspend key: holdWhileSuspended then holds the run,
// its files open and its screen as it stands, until the key that resumes
// it, or the break key, which the next look finds. A terminal holds the
// output itself (Ctrl+S, the console's Pause key), so there it never comes.
bool takeSuspendRequest();
void holdWhileSuspended();

// Blocks every signal the program took over, for the last steps of the end.
void blockRunSignals();

// Stops the process the way the stop key does by default; returns once the
// job is continued.
void stopWithDefaultAction();

// Ends the process by the signal itself, with its default action, so that
// whoever started the program sees how it ended.
[[noreturn]] void endBySignal(int signalNumber);

}  // namespace kolvex
