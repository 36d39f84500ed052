// The count of keys waiting in the BIOS keyboard buffer, which the DOS
// pause and key prompt wait on.
#include "screen/bios_key_ring.h"

#include <gtest/gtest.h>

namespace kolvex::screen {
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

}  // namespace
}  // namespace kolvex::screen
