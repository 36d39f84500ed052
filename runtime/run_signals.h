// The key watcher of this program: the terminal turns the interrupt, stop
// and quit keys into signals, and the handlers only record them. The
// statement check acts on what they recorded. The host's side of it is in
// the platform's run_signals file.
#pragma once

namespace kolvex {

// Installs the handlers; the actions found before are kept for the end.
void takeOverSignals();

// Puts the actions found at start back in place.
void giveBackSignals();

// Requests recorded since the last look. Each read of a request also clears
// it, except the terminate request, which the end needs to see. Every
// handler calls noteRunEvent (statement_check.h) once it has recorded one.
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
