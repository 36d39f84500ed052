// How many handles the test process holds open, as the host counts them,
// so that a test can see a refused opening leave none behind.
#pragma once

#include <cstddef>

namespace kolvex::testing {

std::size_t openHandleCount();

}  // namespace kolvex::testing
