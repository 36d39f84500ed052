// What a raised failure and the break key show before the program ends.
#pragma once

#include "errors/run_error.h"

namespace kolvex {

// Installed as the run-error handler from the start; never returns.
[[noreturn]] void reportRunError(RunError error);

// "*Break*" at the cursor, then the end; the statement check calls it.
[[noreturn]] void reportBreak();

}  // namespace kolvex
