#pragma once

#include "files/line_bytes.h"

namespace kolvex::byte_scan {

using line_bytes::carriageReturn;
using line_bytes::ctrlZ;
using line_bytes::lineFeed;
using line_bytes::nul;

inline bool isRuleByte(char byte, bool ctrlZIsData) {
  return byte == carriageReturn || byte == lineFeed || byte == nul ||
         (byte == ctrlZ && !ctrlZIsData);
}

// One byte at a time: what a kernel does with the bytes its wide steps
// leave over.
inline const char* findRuleByteEachByte(const char* from, const char* to, bool ctrlZIsData) {
  for (; from != to; ++from) {
    if (isRuleByte(*from, ctrlZIsData)) return from;
  }
  return to;
}

}  // namespace kolvex::byte_scan
