// Pure values of the layer: glyphs, number texts, pause lengths, attribute
// bytes and which rows a small terminal shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/cp437_glyphs.h"
#include "screen/row_map.h"
#include "screen/screen_model.h"
#include "screen/text_screen.h"
#include "screen/timed_pause.h"
#include "support/code_page_437.h"

namespace kolvex::testing {
namespace {

// Codes below 32, and 127, are control codes in ASCII but pictures here. Codes 0 and 32 both give
// a plain space, while 255 gives a no-break space.
TEST(GlyphTest, CodesShowTheirPcGlyphs) {
  const struct {
    std::uint8_t code;
    std::string_view glyph;
  } cases[] = {
      {0, " "},   {1, "☺"},   {2, "☻"},   {3, "♥"},   {8, "◘"},        {14, "♫"},
      {16, "►"},  {19, "‼"},  {20, "¶"},  {21, "§"},  {24, "↑"},       {27, "←"},
      {32, " "},  {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"},      {155, "¢"},
      {156, "£"}, {157, "¥"}, {176, "░"}, {179, "│"}, {201, "╔"},      {205, "═"},
      {219, "█"}, {224, "α"}, {227, "π"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen::glyphUtf8(c.code), c.glyph) << "code " << int{c.code};
  }
}

// The host's own code page 437 table is an independent witness for the
// upper half (its lower half holds controls, not glyphs).
TEST(GlyphTest, UpperHalfMatchesTheSystemCodePage) {
  // An empty result for code 128 means the host cannot convert, which skips the test instead of
  // failing it.
  if (!hostCodePage437(128)) GTEST_SKIP() << "no code page 437 converter";
  for (int code = 128; code < 256; ++code) {
    const auto code8 = static_cast<std::uint8_t>(code);
    const std::optional<std::string> witness = hostCodePage437(code8);
    ASSERT_TRUE(witness) << "code " << code;
    EXPECT_EQ(screen::glyphUtf8(code8), *witness) << "code " << code;
  }
}

TEST(GlyphTest, NoGlyphContainsAControlByte) {
  for (int code = 0; code < 256; ++code) {
    for (const char byte : screen::glyphUtf8(static_cast<std::uint8_t>(code))) {
      // char may be signed, and UTF-8 lead and continuation bytes would then be negative and fail
      // the test for 32 or more. As unsigned values they are 128 or higher.
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(value >= 32 && value != 127) << "code " << code;
    }
  }
}

// Zero and positive numbers get a blank where the minus would stand. -32768 is the edge case,
// since its positive counterpart does not fit in 16 bits.
TEST(NumberTextTest, SignPlaceThenDigits) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{0, " 0"}, {40, " 40"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) EXPECT_EQ(screen::numberText(c.value), c.text) << c.value;
}

// Ticks are seconds times 18.2, rounded to the nearest whole: 3 seconds are 54.6, so 55, and 4 are
// 72.8, so 73. Zero, negative lengths and lengths from 131072 up give 0 ticks.
TEST(PauseTicksTest, EighteenPerSecondAndAFifth) {
  const struct {
    std::int32_t seconds;
    std::int64_t ticks;
  } cases[] = {
      {1, 18},   {2, 36},           {3, 55}, {4, 73}, {5, 91},     {10, 182},
      {13, 237}, {131071, 2385492}, {0, 0},  {-1, 0}, {131072, 0}, {-2147483647, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(screen::pauseTicks(c.seconds), c.ticks) << c.seconds;
}

// Bits 0-3 hold the foreground, bits 4-6 the background, and bit 7 blinks when the foreground is
// 16 or more. For 31 on 1 that is 15 + 16 + 128 = 0x9F. The background keeps three bits, so 8
// becomes 0 and 15 becomes 7.
TEST(AttributeTest, ForegroundBackgroundAndBlinkBits) {
  const struct {
    int foreground, background;
    int attribute;
  } cases[] = {
      {15, 4, 79}, {7, 0, 7}, {0, 7, 0x70}, {16, 0, 0x80}, {31, 1, 0x9F}, {7, 8, 7}, {14, 15, 0x7E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(screen::attributeOf(c.foreground, c.background), c.attribute)
        << c.foreground << " on " << c.background;
  }
}

std::vector<int> shownModelRows(const screen::RowMap& map) {
  std::vector<int> rows;
  // Rows count from 1, so entry 0 of the map stands for no row and is passed over.
  for (std::size_t row = 1; row < map.modelRowOf.size(); ++row) {
    rows.push_back(map.modelRowOf[row]);
  }
  return rows;
}

std::vector<int> range(int first, int last) {
  std::vector<int> rows;
  for (int row = first; row <= last; ++row) rows.push_back(row);
  return rows;
}

std::vector<int> joined(std::vector<int> first, const std::vector<int>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// With 20 terminal rows and 5 pinned, five of the 25 model rows must go: first row 25, then 6 to
// 9, the oldest below the pinned ones. That leaves 1-5 and 10-24. A terminal taller than the model
// gets 0 for its extra rows.
TEST(RowMapTest, LeavesOutLastRowThenOldestUnpinnedRows) {
  const struct {
    const char* name;
    int terminalRows;
    int pinned;
    std::vector<int> shown;
  } cases[] = {
      {"full size", 25, 5, range(1, 25)},
      {"one row short", 24, 0, range(1, 24)},
      {"one row short, status pinned", 24, 5, range(1, 24)},
      {"twenty rows, status pinned", 20, 5, joined(range(1, 5), range(10, 24))},
      {"twenty rows, nothing pinned", 20, 0, range(5, 24)},
      {"fewer rows than pinned", 3, 5, range(1, 3)},
      {"one row", 1, 5, {1}},
      {"taller terminal", 27, 0, joined(range(1, 25), {0, 0})},
  };
  for (const auto& c : cases) {
    const screen::RowMap map = screen::makeRowMap(25, c.terminalRows, c.pinned);
    EXPECT_EQ(shownModelRows(map), c.shown) << c.name;
    for (std::size_t terminalRow = 1; terminalRow < map.modelRowOf.size(); ++terminalRow) {
      const int modelRow = map.modelRowOf[terminalRow];
      // Where a terminal row has a model row, the two tables must be inverse to each other; 0
      // marks a terminal row with nothing to show.
      if (modelRow != 0) {
        EXPECT_EQ(map.terminalRowOf[static_cast<std::size_t>(modelRow)],
                  static_cast<int>(terminalRow))
            << c.name;
      }
    }
  }
}

TEST(RowMapTest, LeftOutRowGoesToNearestShownRow) {
  const screen::RowMap map = screen::makeRowMap(25, 20, 5);  // shows 1-5 and 10-24
  EXPECT_EQ(screen::nearestTerminalRow(map, 25), 20);
  // Row 7 is left out; shown row 5 is two rows away and row 10 is three, so row 5 wins. Row 10
  // itself stands on terminal row 6, right after the five pinned ones.
  EXPECT_EQ(screen::nearestTerminalRow(map, 7), 5);
  EXPECT_EQ(screen::nearestTerminalRow(map, 10), 6);
  const screen::RowMap top = screen::makeRowMap(25, 20, 0);  // shows 5-24
  // Nothing is shown above row 5 here, so row 2 goes down to it, on terminal row 1.
  EXPECT_EQ(screen::nearestTerminalRow(top, 2), 1);
}

}  // namespace
}  // namespace kolvex::testing
