// Keys typed on the terminal and not read yet belong to whoever reads next
// (after the end, the shell). The only way to look at them is to read them,
// so a step that must take a few bytes out of the queue reads it whole and
// puts the rest back.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvex::screen {

// Whether the system lets this program put bytes back into the terminal's
// input; where it does not, nothing may be read from the queue.
bool canPutKeysBack();

// Reads what is waiting now; when it ends in the start of an escape
// sequence, waits up to rest for the sequence's other bytes.
std::string takeTypedKeys(int terminalFd, std::chrono::milliseconds rest);

// Puts the bytes back at the end of the terminal's input, in order.
void putKeysBack(int terminalFd, std::string_view keys);

// How many bytes the key that starts at the beginning takes when it is an
// escape sequence (a lone Esc, Esc and one character as Alt sends it, a
// control sequence such as an arrow or function key); 0 for any other key.
std::size_t escapeKeyLength(std::string_view keys);

// The bytes end inside an escape sequence that is not complete yet.
bool endsInsideEscapeKey(std::string_view keys);

}  // namespace kolvex::screen
