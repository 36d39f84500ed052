// What the Windows files of the screen layer share: the console handles
// behind the layer's descriptor numbers.
#pragma once

#include <windows.h>

namespace kolvex::screen {

// The descriptor number of the console's input, once the console is open;
// 0, 1 and 2 stand for the standard handles.
inline constexpr int consoleInputFd = 3;

// The Windows handle behind a descriptor number; INVALID_HANDLE_VALUE for
// one that names none.
HANDLE hostHandleOf(int fd);

// Any key going down, Shift, Ctrl, Alt and the lock keys included: what
// ends a pause. A key going up or the mouse does not.
bool isKeyGoingDown(const INPUT_RECORD& record);

// A key going down that delivers something: what answers the key prompt.
// Shift, Ctrl, Alt and the lock keys alone deliver nothing.
bool answersKeyPrompt(const INPUT_RECORD& record);

}  // namespace kolvex::screen
