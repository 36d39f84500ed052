// The console control handler of the Windows key watcher, named so that a
// test can call it the way Windows does, on a thread of its own.
#pragma once

#include <windows.h>

namespace kolvex {

// Records Ctrl+C and Ctrl+Break and answers TRUE; records a closing
// console, a log-off or a shut-down and does not return until well after
// the run has had time to end by itself; FALSE for any other event.
BOOL WINAPI onConsoleControl(DWORD event);

}  // namespace kolvex
