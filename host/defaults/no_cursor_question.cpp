// A console that knows where its cursor is asks nothing of the user's side,
// so no answer can come late and there is none to wait for.
#include "host/console.h"

namespace kolvex::screen {

void awaitLateCursorAnswer(std::chrono::milliseconds /*limitAfterQuery*/) {}

}  // namespace kolvex::screen
