// The one orderly end of the program, for every way out.
#pragma once

#include <cstdint>

namespace kolvex {

// The status the program ends with; a reported failure sets 255.
std::uint8_t exitStatus();
void setExitStatus(std::uint8_t status);

[[noreturn]] void endProgram();

}  // namespace kolvex
