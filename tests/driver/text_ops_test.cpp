/*
 * Checks the text operations at their edges: positions count from 1, a search without a match
 * gives 0, and a joined text may hold at most 32,767 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/text_ops.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

TEST(TextOps, PiecesAndSearch) {
  testing::ThrowingRunErrors throwing;
  EXPECT_EQ(textLeft("README", 12), "README");
  EXPECT_EQ(textLeft("README", 0), "");
  EXPECT_EQ(textMid("README", 3, 2), "AD");
  // README has six characters, so a start at 7 gives an empty text, not an error; a start at 0 is
  // refused.
  EXPECT_EQ(textMid("README", 7, 1), "");
  EXPECT_EQ(textMid("README", 5, 32767), "ME");
  EXPECT_EQ(textFind("A B", " "), 2);
  EXPECT_EQ(textFind("AB", " "), 0);
  // The empty text is found at 1 in any text but an empty one, where the answer is 0.
  EXPECT_EQ(textFind("", ""), 0);
  EXPECT_EQ(textFind("AB", ""), 1);
  EXPECT_EQ(textFind("A", "AB"), 0);
  // Only blanks are trimmed: a tab stops the trimming from either side.
  EXPECT_EQ(textTrimLeft("  \tA "), "\tA ");
  EXPECT_EQ(textTrimRight(" A\t  "), " A\t");
  EXPECT_EQ(textTrimRight("   "), "");
}

TEST(TextOps, Limits) {
  EXPECT_EQ(raisedErrorNumber([] { textLeft("A", -1); }), errors::IllegalFunctionCall);
  EXPECT_EQ(raisedErrorNumber([] { textMid("A", 0, 1); }), errors::IllegalFunctionCall);
  EXPECT_EQ(raisedErrorNumber([] { textMid("A", 1, -1); }), errors::IllegalFunctionCall);
  const std::string longest(32767, 'x');
  // -1 means no error was raised: 32,767 + 0 characters just fit, 32,767 + 1 do not.
  EXPECT_EQ(raisedErrorNumber([&] { textJoin(longest, ""); }), -1);
  EXPECT_EQ(raisedErrorNumber([&] { textJoin(longest, "y"); }), errors::IllegalFunctionCall);
}

}  // namespace
}  // namespace kolvex
