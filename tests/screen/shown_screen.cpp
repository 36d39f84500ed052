/*
 * Runs the terminal form of the screen against a terminal in memory and compares the two cell by
 * cell. A test acts on the screen, whose writer gathers bytes in pending; show hands them to the
 * terminal, which until then lags behind the model. terminalShowsModel then follows the writer's
 * row map from each terminal row to its model row and checks glyph and colours against the tables
 * kept here. The remaining helpers build start states, prefills and the status screen that the
 * tests share.
 */
#include "shown_screen.h"

#include <algorithm>
#include <array>

#include "screen/cp437_glyphs.h"

namespace kolvex::testing {
namespace {

// PC colour order onto ANSI order: blue is ANSI 4, red ANSI 1, brown ANSI 3.
constexpr std::array<std::uint8_t, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  std::uint8_t red, green, blue;
};
// Indexed by PC colour 0-15. Entry 6 breaks the pattern of the dark colours: its green is 85
// instead of 170, which makes brown rather than dark yellow.
constexpr std::array<Rgb, 16> vga = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Decodes the first character of a text that must not be empty. The lead byte gives the length,
// and the shifted mask strips its length bits: E2 98 BA has length 3, so 0xE2 & 0x0F is 2, and two
// steps of six bits give U+263A.
char32_t decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return lead;
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);
  return code;
}

}  // namespace

ShownScreen::ShownScreen(const screen::TerminalStart& start, std::string_view prefill)
    : screen(start), terminal(start.terminalRows, start.terminalColumns) {
  // The prefill goes to the terminal alone; the screen knows of it just what start says about the
  // cursor.
  terminal.feed(prefill);
}

void ShownScreen::show() {
  terminal.feed(screen.writer.pending);
  // Without this the next show would feed the same bytes again and repeat their scrolls.
  screen.writer.pending.clear();
}

screen::TerminalStart terminalStart(int cursorRow, int cursorColumn, int rows, int columns) {
  screen::TerminalStart start;
  start.terminalRows = rows;
  start.terminalColumns = columns;
  start.cursorRow = cursorRow;
  start.cursorColumn = cursorColumn;
  return start;
}

std::string numberedRows(int rows, int cursorRow, int cursorColumn) {
  std::string bytes;
  for (int row = 1; row <= rows; ++row) {
    // Each row is reached by its own cursor move, not by a line end, so writing the last row
    // scrolls nothing.
    bytes += "\x1b[" + std::to_string(row) + ";1Hrow " + std::to_string(row);
  }
  return bytes + "\x1b[" + std::to_string(cursorRow) + ";" + std::to_string(cursorColumn) + "H";
}

TerminalColor expectedForeground(int pcColor, screen::ColorMode mode) {
  if (mode == screen::ColorMode::TrueColor) {
    const Rgb& rgb = vga[static_cast<std::size_t>(pcColor)];
    return rgbColor(rgb.red, rgb.green, rgb.blue);
  }
  // The low three bits go through the table and the bright bit adds 8: yellow 14 has low bits 6,
  // which map to 3, giving 11.
  const std::uint8_t ansi = ansiOfPc[static_cast<std::size_t>(pcColor & 7)];
  return indexedColor(static_cast<std::uint8_t>(pcColor >= 8 ? ansi + 8 : ansi));
}

TerminalColor expectedBackground(int pcColor, screen::ColorMode mode) {
  // Backgrounds have three bits, so 9 is expected to look like 1.
  return expectedForeground(pcColor & 7, mode);
}

std::string shownText(const VirtualTerminal& terminal, int row) {
  std::string text = terminal.cellText(row);
  // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

::testing::AssertionResult terminalShowsModel(const ShownScreen& shown) {
  const screen::ScreenModel& model = shown.screen.model;
  const screen::TerminalWriter& writer = shown.screen.writer;
  const screen::ColorMode mode = writer.colorMode;
  const int columns = std::min(model.width, shown.terminal.columns());
  for (int terminalRow = 1; terminalRow <= shown.terminal.rows(); ++terminalRow) {
    const int modelRow = writer.rowMap.modelRowOf[static_cast<std::size_t>(terminalRow)];
    if (modelRow == 0) continue;
    for (int column = 1; column <= columns; ++column) {
      const screen::ScreenCell& want = screen::cellAt(model, modelRow, column);
      const TerminalCell got = shown.terminal.cell(terminalRow, column);
      // Codes 0 and 32 look alike, and an erased terminal cell may hold 0 instead of a space.
      // Foreground and blink do not show on a blank, so there the background alone counts.
      const bool blank = want.code == 0 || want.code == 32;
      const char32_t glyph = decodeUtf8(screen::glyphUtf8(want.code));
      const bool glyphOk =
          blank ? (got.codepoint == 0 || got.codepoint == U' ') : got.codepoint == glyph;
      const bool colorsOk =
          got.background == expectedBackground((want.attribute >> 4) & 7, mode) &&
          (blank || (got.foreground == expectedForeground(want.attribute & 15, mode) &&
                     got.blink == ((want.attribute & 0x80) != 0)));
      if (!glyphOk || !colorsOk) {
        return ::testing::AssertionFailure()
               << "terminal row " << terminalRow << " (model row " << modelRow << "), column "
               << column << ": model code " << int{want.code} << " attribute "
               << int{want.attribute} << ", terminal shows U+" << std::hex
               << static_cast<std::uint32_t>(got.codepoint) << std::dec
               << (colorsOk ? "" : " in other colours") << "\n"
               << shown.terminal.screenText();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string echoedLineText(int number) {
  return "echoed line " + std::to_string(number);
}

// Title on row 1, status on rows 2 to 4, bar on row 5, so the first echoed line lands on row 6.
// Nineteen lines fill rows 6 to 24 and leave the cursor on row 25 without a scroll. Title and bar
// are 77 characters wide, so neither reaches the last column.
void drawStatusAndEcho(screen::TerminalForm& screen, int echoedLines) {
  screen.clear();
  screen.setColors(15, 4);
  screen.printText(std::string(16, ' ') + "TITLE" + std::string(56, ' '));
  screen.endLine();
  screen.setColors(7, 0);
  for (const char* status : {"input", "column", "output"}) {
    screen.printText(status);
    screen.endLine();
  }
  screen.setColors(15, 4);
  screen.printText(std::string(77, ' '));
  screen.endLine();
  screen.setColors(7, 0);
  screen.setWindow(6, 25);
  for (int line = 1; line <= echoedLines; ++line) {
    screen.printText(echoedLineText(line));
    screen.endLine();
  }
}

}  // namespace kolvex::testing
