// What the pause takes away of the key that ended it: an escape sequence
// whole, and nothing of any other key; keys typed before it stay as they
// are and end nothing.
#include "host/typed_keys.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(KeyThatEndsPause, TakesOnlyANewEscapeSequenceAway) {
  const struct {
    const char* name;
    std::string_view waiting;
    std::size_t typedBefore;
    bool ends;
    std::string_view left;
  } cases[] = {
      {"a letter stays", "k", 0, true, "k"},
      {"an arrow goes", "\x1b[A", 0, true, ""},
      {"a lone Esc goes", "\x1b", 0, true, ""},
      {"a letter after an arrow stays", "\x1b[Ak", 0, true, "k"},
      {"keys typed before stay, the new arrow goes", "ab\x1b[15~", 2, true, "ab"},
      {"an arrow typed before stays", "\x1b[Bk", 3, true, "\x1b[Bk"},
      {"nothing new", "ab", 2, false, "ab"},
      {"fewer than before: someone read some", "a", 2, false, "a"},
  };
  for (const auto& c : cases) {
    std::string keys(c.waiting);
    EXPECT_EQ(takeKeyThatEndsPause(keys, c.typedBefore), c.ends) << c.name;
    EXPECT_EQ(keys, c.left) << c.name;
  }
}

}  // namespace
}  // namespace kolvex::screen
