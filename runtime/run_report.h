// What a raised failure shows and does before the program ends.
#pragma once

#include "runtime/run_error.h"

namespace kolvex {

// Installed as the run-error handler while the driver runs; never returns.
void reportRunError(RunError error);

}  // namespace kolvex
