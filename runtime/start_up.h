// The start of a run: failures, signals, the console and the keys are taken
// over, then the driver runs once inside the run frame.
#pragma once

namespace kolvex {

// The program's main sequence; every way out of it ends the program.
using DriverEntry = void (*)();

// The driver is handed in by main, since it sits above this layer.
[[noreturn]] void startUp(DriverEntry runDriver);

}  // namespace kolvex
