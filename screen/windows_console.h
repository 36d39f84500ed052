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

// A key going down that a PC keyboard would count, for the pause and the
// key prompt alike: not a shift, control, alt or lock key on its own, and
// not a key going up.
bool countsAsKey(const INPUT_RECORD& record);

}  // namespace kolvex::screen
