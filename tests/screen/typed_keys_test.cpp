// What the pause takes away of the key that ended it: an escape sequence
// whole, and nothing of any other key.
#include "screen/typed_keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kolvex::screen {
namespace {

struct KeyCase {
  std::string_view typed;
  std::size_t taken;
  bool waitsForMore;
};

TEST(EscapeKeyLength, TakesTheSequenceAndNothingBehindIt) {
  const KeyCase cases[] = {
      {"x", 0, false},          {"\n", 0, false},   {"\x1b", 1, true},
      {"\x1b\x1b[A", 1, false},  // Esc, then an arrow that stays
      {"\x1b[Ax", 3, false},     // up arrow, then a letter that stays
      {"\x1b[1;5C", 6, false},   // Ctrl+right
      {"\x1b[15~", 5, false},    // F5
      {"\x1bOP", 3, false},      // F1 in application mode
      {"\x1bx", 2, false},       // Alt+x
      {"\x1b[", 2, true},        // the rest is still on its way
      {"\x1b[1;", 4, true},     {"\x1bO", 2, true}, {"\x1b\r", 1, false},
  };
  for (const KeyCase& key : cases) {
    EXPECT_EQ(escapeKeyLength(key.typed), key.taken) << ::testing::PrintToString(key.typed);
    EXPECT_EQ(endsInsideEscapeKey(key.typed), key.waitsForMore)
        << ::testing::PrintToString(key.typed);
  }
}

}  // namespace
}  // namespace kolvex::screen
