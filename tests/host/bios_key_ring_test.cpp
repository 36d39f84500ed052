// The count of keys waiting in the BIOS keyboard buffer, which the DOS
// pause and key prompt wait on.
#include "host/dos/bios_key_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace kolvex::dos {
namespace {

TEST(BiosKeyRing, CountsTheWordsFromHeadToTailRoundTheRing) {
  const struct {
    BiosKeyRing ring;
    int keys;
  } cases[] = {
      {{0x1E, 0x1E, 0x1E, 0x3E}, 0},
      {{0x1E, 0x20, 0x1E, 0x3E}, 1},
      {{0x3C, 0x20, 0x1E, 0x3E}, 2},   // the tail came round past the end
      {{0x20, 0x1E, 0x1E, 0x3E}, 15},  // full: one word stays free
      {{0x3A, 0x22, 0, 0}, 4},         // no bounds kept: the standard ring
      {{0x0100, 0x0104, 0x0100, 0x0180}, 2},
      {{0x017C, 0x0102, 0x0100, 0x0180}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysInRing(c.ring), c.keys) << std::hex << c.ring.head << " to " << c.ring.tail
                                          << " in " << c.ring.start << "-" << c.ring.end;
  }
}

// A run ends with no Ctrl+C and no Ctrl+Break left for DOS to act on, and
// every other key the sysop typed still there, in order, for the shell.
TEST(BiosKeyRing, DropsTheBreakKeysAndKeepsTheOthersInOrder) {
  constexpr std::uint16_t ctrlC = 0x2E03;
  constexpr std::uint16_t ctrlBreak = 0x0000;
  constexpr std::uint16_t keyA = 0x1E61;
  constexpr std::uint16_t keyB = 0x3062;
  constexpr std::uint16_t f1 = 0x3B00;
  const struct {
    BiosKeyRing ring;  // the tail is found from the keys
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> left;
  } cases[] = {
      {{0x1E, 0, 0x1E, 0x3E}, {}, {}},
      {{0x1E, 0, 0x1E, 0x3E}, {ctrlC}, {}},
      {{0x1E, 0, 0x1E, 0x3E}, {keyA, ctrlC, keyB, ctrlBreak}, {keyA, keyB}},
      {{0x1E, 0, 0x1E, 0x3E}, {f1, keyA}, {f1, keyA}},
      // Round the ring's end, in the standard ring of a machine that keeps
      // no bounds.
      {{0x3A, 0, 0, 0}, {keyA, ctrlC, ctrlC, keyB, ctrlBreak}, {keyA, keyB}},
      {{0x017C, 0, 0x0100, 0x0180}, {ctrlC, keyA, keyB}, {keyA, keyB}},
  };
  for (const auto& c : cases) {
    const BiosKeyRing bounded = withBounds(c.ring);
    std::map<std::uint16_t, std::uint16_t> words;
    std::uint16_t tail = bounded.head;
    for (const std::uint16_t key : c.keys) {
      words[tail] = key;
      tail = static_cast<std::uint16_t>(tail + 2 == bounded.end ? bounded.start : tail + 2);
    }
    BiosKeyRing ring = c.ring;
    ring.tail = tail;
    ring.tail = dropBreakKeys(
        ring, [&words](std::uint16_t at) { return words.at(at); },
        [&words](std::uint16_t at, std::uint16_t key) { words[at] = key; });
    std::vector<std::uint16_t> left;
    for (std::uint16_t at = ring.head; at != ring.tail;
         at = static_cast<std::uint16_t>(at + 2 == bounded.end ? bounded.start : at + 2)) {
      left.push_back(words.at(at));
    }
    EXPECT_EQ(left, c.left) << "from " << std::hex << c.ring.head;
    EXPECT_EQ(keysInRing(ring), static_cast<int>(c.left.size()));
  }
}

}  // namespace
}  // namespace kolvex::dos
