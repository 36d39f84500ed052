// The one orderly end of the program, for every way out.
#pragma once

#include <cstdint>

namespace kolvex {

// The status the program ends with; a reported failure sets 255.
std::uint8_t exitStatus();
void setExitStatus(std::uint8_t status);

// Closes all files, shows the key prompt where a report asks for it, hands
// the terminal and every taken-over signal back and ends the process.
[[noreturn]] void endProgram();

}  // namespace kolvex
