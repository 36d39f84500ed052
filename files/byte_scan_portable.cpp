#include <cstddef>
#include <cstdint>

#include "files/byte_scan.h"
#include "files/byte_scan_rules.h"

namespace kolvex {
namespace {

// The processor's own word: eight bytes where registers are 64 bits wide,
// four on a 32-bit ARM or a 386, which would otherwise work every 64-bit
// step in two halves.
using Word = std::uintptr_t;
constexpr Word lowBits = ~Word{0} / 0xFF;
constexpr Word highBits = lowBits * 0x80;

// Nonzero when some byte of the word is zero. It may also mark a byte just
// above a zero one, so it only says whether to look closer, not where.
constexpr Word zeroByteSeen(Word word) {
  return (word - lowBits) & ~word & highBits;
}

constexpr Word eachByte(char byte) {
  return lowBits * static_cast<unsigned char>(byte);
}

}  // namespace

// A word of bytes at a time in plain integer arithmetic, for any processor and
// either byte order. The word is copied out rather than loaded through a cast,
// since the buffer position need not be aligned.
const char* findRuleByte(const char* from, const char* to, bool ctrlZIsData) {
  using namespace byte_scan;
  const Word carriageReturns = eachByte(carriageReturn);
  const Word lineFeeds = eachByte(lineFeed);
  // Where a Ctrl-Z is data, looking for CR twice costs nothing.
  const Word ctrlZs = eachByte(ctrlZIsData ? carriageReturn : ctrlZ);
  while (to - from >= static_cast<std::ptrdiff_t>(sizeof(Word))) {
    Word word;
    // The compiler's own copy, which becomes one load: a freestanding build
    // (DOS) would call memcpy for every word.
    __builtin_memcpy(&word, from, sizeof word);
    const Word seen = zeroByteSeen(word) | zeroByteSeen(word ^ carriageReturns) |
                      zeroByteSeen(word ^ lineFeeds) | zeroByteSeen(word ^ ctrlZs);
    if (seen != 0) return findRuleByteEachByte(from, from + sizeof(Word), ctrlZIsData);
    from += sizeof(Word);
  }
  return findRuleByteEachByte(from, to, ctrlZIsData);
}

}  // namespace kolvex
