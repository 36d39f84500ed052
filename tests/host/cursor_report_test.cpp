// Finding the terminal's cursor answer among the keys read with it: only a
// whole "ESC [ row ; column R" counts, and the keys around it stay.
#include "host/cursor_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kolvex::screen {
namespace {

TEST(CursorReportTest, FindsTheFirstWholeReportWhereverItStands) {
  const struct {
    std::string_view bytes;
    bool found;
    int row, column;
    std::size_t start, length;
  } cases[] = {
      {"\x1b[24;1R", true, 24, 1, 0, 7},
      {"ab\x1b[10;5Rcd", true, 10, 5, 2, 7},     // keys typed around it
      {"\x1b[A\x1b[3;80R", true, 3, 80, 3, 7},   // an arrow key before it
      {"\x1b[1;2R\x1b[3;4R", true, 1, 2, 0, 6},  // two: the first
      {"\x1b[\x1b[7;9R", true, 7, 9, 2, 6},      // a broken start before it
      {"\x1b[24;1", false, 0, 0, 0, 0},          // not whole yet
      {"\x1b[24R", false, 0, 0, 0, 0},           // one number only
      {"\x1b[;5R", false, 0, 0, 0, 0},           // no row
      {"\x1b[0;5R", false, 0, 0, 0, 0},          // rows count from 1
      {"\x1b[5;0R", false, 0, 0, 0, 0},          // columns count from 1
      {"\x1b[1;5;7R", false, 0, 0, 0, 0},        // three numbers
      {"\x1b[1000000;5R", false, 0, 0, 0, 0},    // no terminal is that tall
      {"\x1b[15~", false, 0, 0, 0, 0},           // F5, a key
      {"24;1R", false, 0, 0, 0, 0},              // no escape
  };
  for (const auto& c : cases) {
    const std::optional<FoundCursorReport> report = findCursorReport(c.bytes);
    ASSERT_EQ(report.has_value(), c.found) << ::testing::PrintToString(c.bytes);
    if (!report) continue;
    EXPECT_EQ(report->position.row, c.row) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(report->position.column, c.column) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(report->start, c.start) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(report->length, c.length) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace kolvex::screen
