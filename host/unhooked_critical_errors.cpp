// A host whose calls report device failures themselves: nothing to take.
#include "host/critical_errors.h"

namespace kolvex {

void takeCriticalErrors() {}

void giveCriticalErrorsBack() {}

}  // namespace kolvex
