/*
 * Installs a handler that throws the run error, then restores the earlier one; nested instances
 * must end in reverse order.
 */
#include "support/raised_run_error.h"

namespace kolvex::testing {
namespace {
[[noreturn]] void throwRunError(RunError error) {
  throw RaisedRunError{error};
}
}  // namespace

ThrowingRunErrors::ThrowingRunErrors() : previous_(setRunErrorHandler(throwRunError)) {}
ThrowingRunErrors::~ThrowingRunErrors() {
  setRunErrorHandler(previous_);
}

}  // namespace kolvex::testing
