#include <gtest/gtest.h>

#include <string>

#include "driver/trimming_pass.h"
#include "support/raised_run_error.h"

namespace kolvex {
namespace {

using testing::raisedErrorNumber;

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
    std::string line = c.line;
    trimLine(line, static_cast<std::int16_t>(c.column));
    EXPECT_EQ(line, c.expected) << c.line << " @" << c.column;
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
      {std::string(32766, 'x'), 1},  // 12 + 2 + 32,766 characters is too long
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(raisedErrorNumber([&] { trimLine(line, static_cast<std::int16_t>(c.column)); }), 5)
        << c.column;
  }
  std::string longest(32766, 'x');
  EXPECT_EQ(raisedErrorNumber([&] { trimLine(longest, 15); }), -1);
  EXPECT_EQ(longest.size(), 32766u - 14u + 14u);
}

}  // namespace
}  // namespace kolvex
