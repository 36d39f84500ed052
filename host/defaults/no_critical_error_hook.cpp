// A host whose calls give device failures back as ordinary error codes has
// no critical-error hook: nothing to take, nothing to give back.
#include "host/critical_errors.h"

namespace kolvex {

void takeCriticalErrors() {}

void giveCriticalErrorsBack() {}

}  // namespace kolvex
