/*
 * Checks the text no87Notice gives for each NO87 value: leading spaces go, trailing ones stay, and
 * a line end follows only if something is left.
 */
#include "runtime/no87_notice.h"

#include <gtest/gtest.h>

namespace kolvex {
namespace {

struct Notice {
  const char* value;  // nullptr: no NO87 entry
  const char* written;
};

class No87Notice : public ::testing::TestWithParam<Notice> {};

TEST_P(No87Notice, WritesTheValueAfterLeadingBlanksOrNothing) {
  EXPECT_EQ(no87Notice(GetParam().value), GetParam().written);
}

// A space before a tab is dropped but the tab counts as text, so " \t" still gets its line end.
INSTANTIATE_TEST_SUITE_P(Values, No87Notice,
                         ::testing::Values(Notice{nullptr, ""}, Notice{"", ""}, Notice{"   ", ""},
                                           Notice{"Emulating", "Emulating\r\n"},
                                           Notice{"  two words ", "two words \r\n"},
                                           // A tab is no blank.
                                           Notice{"\tx", "\tx\r\n"}, Notice{" \t", "\t\r\n"}));

}  // namespace
}  // namespace kolvex
