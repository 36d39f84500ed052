// The program's main sequence, run once after start-up.
#pragma once

namespace kolvex {

// Never returns: every path ends through the orderly end or a run error.
[[noreturn]] void runDriver();

}  // namespace kolvex
