// What DOS hands the program at its start.
#pragma once

#include <cstdint>

namespace kolvex::dos {

// The segment of the program segment prefix.
std::uint16_t programSegmentPrefix();
// The segment of the environment block; 0 when there is none.
std::uint16_t environmentSegment();

// The version of DOS the program runs on; DOS 1 answers 0.0.
struct DosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};
DosVersion dosVersion();

}  // namespace kolvex::dos
