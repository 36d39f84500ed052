// Room for a text, asked for before it is built, so that a text the memory
// cannot hold becomes a run error of the caller's choice instead of ending
// the program some other way.
#pragma once

#include <cstddef>
#include <string>

namespace kolvex {

// Makes text able to hold size bytes; false, and text unchanged, when the
// memory is not there.
bool makeRoomForText(std::string& text, std::size_t size);

}  // namespace kolvex
