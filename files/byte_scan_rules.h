#pragma once

namespace kolvex::byte_scan {

inline constexpr char carriageReturn = 13;
inline constexpr char lineFeed = 10;
inline constexpr char nul = 0;
inline constexpr char ctrlZ = 26;

// One byte at a time: what every kernel does with the bytes its wide steps
// leave over.
inline const char* findRuleByteEachByte(const char* from, const char* to, bool ctrlZIsData) {
  for (; from != to; ++from) {
    const char byte = *from;
    if (byte == carriageReturn || byte == lineFeed || byte == nul) return from;
    if (byte == ctrlZ && !ctrlZIsData) return from;
  }
  return to;
}

}  // namespace kolvex::byte_scan
