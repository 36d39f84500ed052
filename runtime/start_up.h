// The frame around the driver: installs the failure report, adopts the
// console and the keys, runs the driver once.
#pragma once

namespace kolvex {

// The program's main sequence; every way out of it ends the program.
using DriverEntry = void (*)();

// The driver is handed in by main, since it sits above this frame.
[[noreturn]] void startUp(DriverEntry runDriver);

}  // namespace kolvex
