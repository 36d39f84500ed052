// The BIOS keyboard buffer: a ring of key words in the BIOS data area,
// read at its head and filled at its tail. Machines before the AT keep no
// bounds for it; it is then the standard 16 words.
#pragma once

#include <cstdint>

namespace kolvex::screen {

struct BiosKeyRing {
  std::uint16_t head = 0;
  std::uint16_t tail = 0;
  std::uint16_t start = 0;  // 0: not kept
  std::uint16_t end = 0;
};

// The keys waiting: the words from head to tail, round the ring.
constexpr int keysInRing(BiosKeyRing ring) {
  if (ring.start == 0 || ring.end <= ring.start) {
    ring.start = 0x1E;
    ring.end = 0x3E;
  }
  const int size = ring.end - ring.start;
  return ((ring.tail - ring.head) % size + size) % size / 2;
}

}  // namespace kolvex::screen
