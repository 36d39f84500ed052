// A host whose calls report device failures themselves: nothing to take.
#include "files/critical_errors.h"

namespace kolvex {

void takeCriticalErrors() {}

void giveCriticalErrorsBack() {}

}  // namespace kolvex
