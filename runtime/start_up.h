// The frame around the driver: installs the failure report, adopts the
// console and the keys, runs the driver once.
#pragma once

#include <string>

namespace kolvex {

[[noreturn]] void startUp(std::string commandTail);

}  // namespace kolvex
