// "Hit any key to return to system" after a report, read from the keyboard
// only when both standard input and output are the console.
#pragma once

namespace kolvex {

void promptForKey();

}  // namespace kolvex
