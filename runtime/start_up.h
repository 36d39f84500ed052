// The frame around the driver: adopts the console, installs the failure
// report, runs the driver once.
#pragma once

#include <string>

namespace kolvex {

[[noreturn]] void startUp(std::string commandTail);

}  // namespace kolvex
