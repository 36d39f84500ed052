// The Windows console's rules for its key events, which the pause and the
// key prompt both go by.
#pragma once

#include <windows.h>

namespace kolvex::screen {

// Any key going down, Shift, Ctrl, Alt and the lock keys included: what
// ends a pause. A key going up or the mouse does not.
bool isKeyGoingDown(const INPUT_RECORD& record);

// A key going down that delivers something: what answers the key prompt.
// Shift, Ctrl, Alt and the lock keys alone deliver nothing.
bool answersKeyPrompt(const INPUT_RECORD& record);

}  // namespace kolvex::screen
