#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/byte_scan.h"
#include "files/byte_scan_rules.h"

namespace kolvex {
namespace {

using Word = std::uint64_t;
constexpr Word lowBits = 0x0101010101010101u;
constexpr Word highBits = 0x8080808080808080u;

// Nonzero when some byte of the word is zero. It may also mark a byte just
// above a zero one, so it only says whether to look closer, not where.
constexpr Word zeroByteSeen(Word word) {
  return (word - lowBits) & ~word & highBits;
}

constexpr Word eachByte(char byte) {
  return lowBits * static_cast<unsigned char>(byte);
}

}  // namespace

// Eight bytes at a time in plain integer arithmetic, for any processor and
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
    std::memcpy(&word, from, sizeof word);
    const Word seen = zeroByteSeen(word) | zeroByteSeen(word ^ carriageReturns) |
                      zeroByteSeen(word ^ lineFeeds) | zeroByteSeen(word ^ ctrlZs);
    if (seen != 0) return findRuleByteEachByte(from, from + sizeof(Word), ctrlZIsData);
    from += sizeof(Word);
  }
  return findRuleByteEachByte(from, to, ctrlZIsData);
}

}  // namespace kolvex
