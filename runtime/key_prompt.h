// The keyboard's part of "Hit any key to return to system": one key read
// from the terminal, whatever it is, and not passed on to the shell.
#pragma once

namespace kolvex {

// Keys typed while the prompt appears are not taken as the answer, and
// none is echoed. A terminate request ends the wait.
void waitForOneKey();

}  // namespace kolvex
