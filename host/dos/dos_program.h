// What DOS hands the program at its start.
#pragma once

#include <cstdint>

namespace kolvex::dos {

// The segment of the program segment prefix.
std::uint16_t programSegmentPrefix();
// The segment of the environment block; 0 when there is none.
std::uint16_t environmentSegment();

}  // namespace kolvex::dos
