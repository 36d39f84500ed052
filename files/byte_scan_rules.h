#pragma once

#include "files/line_bytes.h"

namespace kolvex::byte_scan {

using line_bytes::carriageReturn;
using line_bytes::ctrlZ;
using line_bytes::lineFeed;
using line_bytes::nul;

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
