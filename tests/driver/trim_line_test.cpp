#include <gtest/gtest.h>

#include <string>

#include "driver/trimming_pass.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

std::string joined(const TrimmedLine& trimmed) {
  std::string text;
  for (const std::string_view piece : trimmed.pieces()) text += piece;
  return text;
}

// The pieces are written and echoed after the call: each must lie in the
// line given (the two blanks aside), not in anything of trimLine's own.
bool piecesLieIn(const TrimmedLine& trimmed, std::string_view line) {
  for (const std::string_view piece : trimmed.pieces()) {
    const bool inLine =
        piece.data() >= line.data() && piece.data() + piece.size() <= line.data() + line.size();
    if (!inLine && piece != "  ") return false;
  }
  return true;
}

TEST(TrimLine, RewritesEntryLinesOnly) {
  struct Case {
    std::string line;
    int column;
    std::string expected;
  };
  const Case cases[] = {
      {"NEWS0194.TXT    12345 01-15-94 January newsletter of the club", 32,
       "NEWS0194.TXT  January newsletter of the club"},
      {"                               with the meeting dates for spring", 32,
       "                               with the meeting dates for spring"},
      {"A.ZIP             980 02-02-94 Small archive", 32, "A.ZIP         Small archive"},
      {"A.ZIP             980 02-02-94 Small archive", 33, "A.ZIP         mall archive"},
      // A blank in the 14th column alone is not the two blanks: the 13th is cut.
      {"LONGNAME.ZIPX 1234 01-01-94 Archive", 29, "LONGNAME.ZIP  Archive"},
      {"README", 32, "README  "},
      {"", 32, "  "},
      {"\tTABBED LINE", 3, "\tTABBED LINE  ABBED LINE"},
      {"ABCDEFGHIJKLMNOP", 1, "ABCDEFGHIJKL  ABCDEFGHIJKLMNOP"},
      {"ABCDEFGHIJKLMNOP", 10, "ABCDEFGHIJKL  JKLMNOP"},
      {"ABCDEFGHIJKLMNOP", 14, "ABCDEFGHIJKL  NOP"},
      {"ABCDEFGHIJKLMNOP", 17, "ABCDEFGHIJKL  "},
      {"AB CD", 2, "AB CD  B CD"},
      {" ", -5, " "},  // lines that begin with a blank ignore any column
  };
  for (const Case& c : cases) {
    testing::ThrowingRunErrors throwing;
    const TrimmedLine trimmed = trimLine(c.line, static_cast<std::int16_t>(c.column));
    EXPECT_EQ(joined(trimmed), c.expected) << c.line << " @" << c.column;
    // The writer and the echo take the line's length from here.
    EXPECT_EQ(trimmed.pieces().length(), c.expected.size()) << c.line << " @" << c.column;
    EXPECT_TRUE(piecesLieIn(trimmed, c.line)) << c.line << " @" << c.column;
  }
}

TEST(TrimLine, Refusals) {
  struct Case {
    std::string line;
    int column;
  };
  const Case cases[] = {
      {"A.ZIP", 0},
      {"", -1},
      {std::string(32766, 'x'), 1},   // 12 + 2 + 32,766 characters is too long
      {std::string(32766, 'x'), 13},  // 12 + 2 + 32,754: one over
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raisedErrorNumber([&] { trimLine(c.line, static_cast<std::int16_t>(c.column)); }),
              errors::IllegalFunctionCall)
        << c.column;
  }
}

TEST(TrimLine, TheLongestTrimmedTextIsAllowed) {
  const std::string longest(32766, 'x');
  TrimmedLine trimmed;
  EXPECT_EQ(raisedErrorNumber([&] { trimmed = trimLine(longest, 14); }), -1);
  EXPECT_EQ(joined(trimmed), std::string(12, 'x') + "  " + std::string(32753, 'x'));
  EXPECT_EQ(joined(trimmed).size(), 32767u);
}

}  // namespace
}  // namespace kolvex
