// The input side of the controlling terminal for the run: keys are neither
// echoed nor held back for a whole line, the interrupt, quit and suspend
// keys still raise their signals, and the stop key holds the output.
#pragma once

namespace kolvex {

// Saves the terminal's settings and sets the run's. Does nothing without a
// controlling terminal, or when the program runs in the background (setting
// them there would stop the job until it is brought forward).
void takeTerminalModes();

// Puts the run's settings in place again, after the job was stopped and
// continued.
void applyRunModes();

// Puts back the settings found at start. Async-signal-safe: a fatal signal
// calls it too.
void restoreTerminalModes();

// Throws away keys typed but not read yet.
void discardTypedKeys();

// Lets output held by the stop key go on, and switches the stop key off
// for the rest of the run. Async-signal-safe.
void restartHeldOutput();

}  // namespace kolvex
