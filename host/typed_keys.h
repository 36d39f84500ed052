// The rules for keys typed on the terminal, the same on every host: how far
// an escape sequence (Esc, an arrow, a function key) reaches, and what a
// pause takes away of the key that ended it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolvex::screen {

// The other bytes of a key's escape sequence (an arrow key sends three), or
// the other records of one key on a console, follow the first within this.
inline constexpr auto keySequenceRest = std::chrono::milliseconds(50);

// How many bytes the key that starts at the beginning takes when it is an
// escape sequence (a lone Esc, Esc and one character as Alt sends it, a
// control sequence such as an arrow or function key); 0 for any other key.
std::size_t escapeKeyLength(std::string_view keys);

// The bytes end inside an escape sequence that is not complete yet.
bool endsInsideEscapeKey(std::string_view keys);

// Keys came during a pause; keys holds all that wait now, the first
// typedBefore of them typed before the pause looked last. True when a key
// came, which ends the pause. An escape sequence among the new ones is taken
// out of keys whole, since what a shell makes of it garbles its next line;
// any other key stays.
bool takeKeyThatEndsPause(std::string& keys, std::size_t typedBefore);

}  // namespace kolvex::screen
