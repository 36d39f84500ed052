// What the POSIX files of this folder share about the signals the program
// takes over, in the host's own types.
#pragma once

#include <csignal>

namespace kolvex {

// Adds the signals that carry a terminate request to the set.
void addTerminateSignals(sigset_t& set);

}  // namespace kolvex
