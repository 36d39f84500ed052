// The Windows console tells the cursor's place when asked through its own
// interface, without a question sent down the output, so no answer can come
// late and none is ever waited for.
#include "screen/cursor_answer.h"

namespace kolvex::screen {

bool cursorAnswerOutstanding() {
  return false;
}

void awaitLateCursorAnswer(std::chrono::milliseconds /*limitAfterQuery*/) {}

}  // namespace kolvex::screen
