// Lets a test see a raised run error as a C++ exception instead of the end
// of the process.
#pragma once

#include <gtest/gtest.h>

#include "errors/run_error.h"

namespace kolvex::testing {

struct RaisedRunError {
  RunError error;
};

// While one lives, raiseRunError throws RaisedRunError.
class ThrowingRunErrors {
 public:
  ThrowingRunErrors();
  ~ThrowingRunErrors();
  ThrowingRunErrors(const ThrowingRunErrors&) = delete;
  ThrowingRunErrors& operator=(const ThrowingRunErrors&) = delete;

 private:
  RunErrorHandler previous_;
};

// The number of the run error the callable raises, or -1 when it raises none.
template <typename Callable>
int raisedErrorNumber(Callable&& callable) {
  ThrowingRunErrors throwing;
  try {
    callable();
  } catch (const RaisedRunError& raised) {
    return raised.error.number;
  }
  return -1;
}

}  // namespace kolvex::testing
