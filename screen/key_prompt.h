// The keyboard's part of "Hit any key to return to system": one key read
// from the console, whatever it is, and not passed on to the shell.
#pragma once

namespace kolvex::screen {

// Keys typed while the prompt appears are not taken as the answer, and
// none is echoed; a late cursor answer is no key. The wait also ends, at
// any point, once stopWaiting says so after a wake.
void waitForOneKey(bool (*stopWaiting)());

}  // namespace kolvex::screen
