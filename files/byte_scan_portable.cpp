#include <bit>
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

// No rule byte is above Ctrl-Z, and text seldom has bytes that low.
constexpr Word aboveRuleBytes = lowBits * (byte_scan::ctrlZ + 1);

// Marks a byte at most Ctrl-Z in its high bit, and no byte of a word that
// has none (a borrow can only mark a byte above one that is marked), so it
// says whether to look closer, not where.
constexpr Word lowByteMarks(Word word) {
  return (word - aboveRuleBytes) & ~word;
}

// Four words loaded and tested together, so that the loop's own steps and
// its one branch are shared by all of them: on a 386 every step counts.
constexpr std::size_t stepBytes = 4 * sizeof(Word);

Word loadWord(const char* from) {
  Word word;
  // The compiler's own copy, which becomes one load even where the
  // position is not aligned: a freestanding build (DOS) would call memcpy.
  __builtin_memcpy(&word, from, sizeof word);
  return word;
}

// The place of the first marked byte of a word with marks. The least
// significant marked byte is always a true one, since a borrow only runs
// towards more significant bytes; where the processor keeps the most
// significant byte first, a false mark may come before the true one, and
// findRuleByte's look at the byte passes over it.
std::size_t firstMarkedByte(Word marks) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                             : std::countl_zero(marks);
  return static_cast<std::size_t>(bit) / 8;
}

// The first byte at most Ctrl-Z in [from, to), or a byte before it that a
// false mark points at.
const char* findLowByte(const char* from, const char* to) {
  constexpr std::size_t word = sizeof(Word);
  for (auto steps = static_cast<std::size_t>(to - from) / stepBytes; steps > 0; --steps) {
    const Word marks = lowByteMarks(loadWord(from)) | lowByteMarks(loadWord(from + word)) |
                       lowByteMarks(loadWord(from + 2 * word)) |
                       lowByteMarks(loadWord(from + 3 * word));
    if ((marks & highBits) != 0) {
      // One of the step's words has the byte: no bound to test among them.
      for (;; from += word) {
        const Word wordMarks = lowByteMarks(loadWord(from)) & highBits;
        if (wordMarks != 0) return from + firstMarkedByte(wordMarks);
      }
    }
    from += stepBytes;
  }
  for (; static_cast<std::size_t>(to - from) >= word; from += word) {
    const Word marks = lowByteMarks(loadWord(from)) & highBits;
    if (marks != 0) return from + firstMarkedByte(marks);
  }
  while (from != to && static_cast<unsigned char>(*from) > byte_scan::ctrlZ) ++from;
  return from;
}

}  // namespace

// Words of bytes in plain integer arithmetic, for any processor and either
// byte order. A low byte that has no rule (a tab, a form feed) only
// starts the search again behind it.
const char* findRuleByte(const char* from, const char* to, bool ctrlZIsData) {
  for (;;) {
    const char* const low = findLowByte(from, to);
    if (low == to || byte_scan::isRuleByte(*low, ctrlZIsData)) return low;
    from = low + 1;
  }
}

}  // namespace kolvex
