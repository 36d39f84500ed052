// The BIOS keyboard buffer: a ring of key words in the BIOS data area,
// read at its head and filled at its tail. Machines before the AT keep no
// bounds for it; it is then the standard 16 words.
#pragma once

#include <cstdint>

namespace kolvex::dos {

struct BiosKeyRing {
  std::uint16_t head = 0;
  std::uint16_t tail = 0;
  std::uint16_t start = 0;  // 0: not kept
  std::uint16_t end = 0;
};

constexpr BiosKeyRing withBounds(BiosKeyRing ring) {
  if (ring.start == 0 || ring.end <= ring.start) {
    ring.start = 0x1E;
    ring.end = 0x3E;
  }
  return ring;
}

// The keys waiting: the words from head to tail, round the ring.
constexpr int keysInRing(BiosKeyRing ring) {
  ring = withBounds(ring);
  const int size = ring.end - ring.start;
  return ((ring.tail - ring.head) % size + size) % size / 2;
}

// DOS takes a waiting Ctrl+C (character 3) or the 0000h the BIOS leaves for
// Ctrl+Break for a break at its next call once break checking is back on,
// and ends the program that has just finished, or the shell after it.
constexpr bool isBreakKey(std::uint16_t key) {
  return key == 0 || (key & 0xFFU) == 0x03;
}

// Takes the break keys out of the ring and keeps every other key in its
// order; the tail to set. readWord and writeWord reach the words by their
// offsets in the BIOS data area.
template <typename ReadWord, typename WriteWord>
constexpr std::uint16_t dropBreakKeys(BiosKeyRing ring, ReadWord readWord, WriteWord writeWord) {
  ring = withBounds(ring);
  const auto next = [&ring](std::uint16_t at) {
    at = static_cast<std::uint16_t>(at + 2);
    return at >= ring.end ? ring.start : at;
  };
  std::uint16_t kept = ring.head;
  for (std::uint16_t at = ring.head; at != ring.tail; at = next(at)) {
    const std::uint16_t key = readWord(at);
    if (isBreakKey(key)) continue;
    writeWord(kept, key);
    kept = next(kept);
  }
  return kept;
}

}  // namespace kolvex::dos
