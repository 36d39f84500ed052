// What the Windows files of the screen layer (and the runtime's, which
// puts the console back) share: the console handles behind the layer's
// descriptor numbers, and the output settings the run changed.
#pragma once

#include <windows.h>

namespace kolvex::screen {

// The descriptor number of the console's input, once probeConsole opened
// it; 0, 1 and 2 stand for the standard handles.
inline constexpr int consoleInputFd = 3;

// The Windows handle behind a descriptor number; INVALID_HANDLE_VALUE for
// one that names none.
HANDLE hostHandleOf(int fd);

// Puts back the output mode and the output code page the console had
// before the run changed them; nothing when it changed neither. Safe to
// call from any thread and more than once.
void restoreConsoleOutput();

}  // namespace kolvex::screen
