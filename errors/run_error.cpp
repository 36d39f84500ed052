#include "errors/run_error.h"

#include <cstdlib>

namespace kolvex {
namespace {

// Until the run frame installs its report, a failure can only stop.
void abortOnRunError(RunError) {
  std::abort();
}

RunErrorHandler currentHandler = abortOnRunError;

}  // namespace

RunErrorHandler setRunErrorHandler(RunErrorHandler handler) {
  RunErrorHandler previous = currentHandler;
  currentHandler = handler != nullptr ? handler : abortOnRunError;
  return previous;
}

void raiseRunError(RunError error) {
  currentHandler(error);
  // A handler that comes back breaks the promise that failures never return.
  std::abort();
}

}  // namespace kolvex
