// What the POSIX console offers the other POSIX files beyond the console
// every host has.
#pragma once

namespace kolvex::screen {

// Lets output held by the stop key go on, and switches the stop key off for
// the rest of the run: a terminate request must reach the statement check
// that acts on it. Async-signal-safe.
void restartHeldOutput();

}  // namespace kolvex::screen
