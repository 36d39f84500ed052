// Runs kolvex on an 80 by 25 terminal emulator and writes the screen at the
// closing message as an SVG picture, each cell in its colours, for the
// README: kolvex_screen_picture PROGRAM DIRECTORY LIST COLUMN > picture.svg
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "support/process_probes.h"
#include "support/pty_terminal.h"

namespace {

using kolvex::testing::PtyTerminal;
using kolvex::testing::TerminalCell;
using kolvex::testing::TerminalColor;
using kolvex::testing::waitingInPause;
using namespace std::chrono_literals;

// The terminal is created with these sizes and the loops below count from 1 up to them, so all of
// them must agree. The picture comes out at 80 * 9 = 720 by 25 * 16 = 400 pixels.
constexpr int rows = 25;
constexpr int columns = 80;
constexpr int cellWidth = 9;
constexpr int cellHeight = 16;

// The VGA text palette, in ANSI order.
constexpr const char* vgaPalette[16] = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

// A default colour takes the caller's fallback, an index below 16 the palette's entry, and
// anything else its red, green and blue parts as hex digits.
std::string colorText(const TerminalColor& color, const char* byDefault) {
  if (color.isDefault) return byDefault;
  if (color.isIndexed && color.index < 16) return vgaPalette[color.index];
  // "#rrggbb" is seven characters, so with the closing null it fills the eight bytes exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

// Writes one, two or three bytes by the size of the code point; three bytes reach up to U+FFFF.
// U+2551, for example, gives E2 95 91.
void appendUtf8(std::string& out, char32_t codepoint) {
  if (codepoint < 0x80) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x800) {
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

// Plain spaces in a row collapse when SVG text is drawn, which would pull the rest of the run to
// the left, so blank and unwritten cells become no-break spaces. The three markup characters are
// escaped because the result goes straight into element text.
void appendEscaped(std::string& out, char32_t codepoint) {
  switch (codepoint) {
    case 0:
    case ' ':
      out += "&#160;";
      return;
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    default:
      appendUtf8(out, codepoint);
  }
}

std::string picture(const PtyTerminal& terminal) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(columns * cellWidth) +
      "\" height=\"" + std::to_string(rows * cellHeight) +
      "\" font-family=\"monospace\" font-size=\"" + std::to_string(cellHeight - 2) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  for (int row = 1; row <= rows; ++row) {
    const int top = (row - 1) * cellHeight;
    // The loop has no step of its own: the end of the run becomes the next column. The first cell
    // matches itself, so a run holds at least one cell and the loop moves on.
    for (int column = 1; column <= columns;) {
      // One run of cells in the same colours: a rectangle and a text fitted
      // to its width.
      const TerminalCell first = terminal.cell(row, column);
      const std::string background = colorText(first.background, "#000000");
      const std::string foreground = colorText(first.foreground, "#aaaaaa");
      int end = column;
      std::string text;
      while (end <= columns) {
        const TerminalCell cell = terminal.cell(row, end);
        // Comparing the colour texts and not the cells' colour fields joins cells that look the
        // same: a default foreground and palette index 7 are both "#aaaaaa".
        if (colorText(cell.background, "#000000") != background ||
            colorText(cell.foreground, "#aaaaaa") != foreground) {
          break;
        }
        appendEscaped(text, cell.codepoint);
        ++end;
      }
      // Cells count from 1 and pixels from 0, and end is one past the run: columns 3 to 6 give end
      // 7, left 18 and width 36.
      const int left = (column - 1) * cellWidth;
      const int width = (end - column) * cellWidth;
      // Black runs need no rectangle, as the one behind the whole picture already covers them.
      if (background != "#000000") {
        svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) +
               "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(cellHeight) +
               "\" fill=\"" + background + "\"/>\n";
      }
      // The y of an SVG text is its baseline, set 4 pixels above the cell's bottom: 12 in the
      // first row. textLength holds the run to its cells whatever width the viewer's monospace
      // font has.
      svg += "<text x=\"" + std::to_string(left) + "\" y=\"" +
             std::to_string(top + cellHeight - 4) + "\" textLength=\"" + std::to_string(width) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + foreground + "\">" + text +
             "</text>\n";
      column = end;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kolvex_screen_picture PROGRAM DIRECTORY LIST COLUMN\n";
    return 2;
  }
  PtyTerminal terminal(rows, columns);
  terminal.start({{argv[1], argv[3], argv[4]}, {"TERM=xterm", "COLORTERM"}, argv[2]});
  const std::string_view closing = "                (no postal address is published)";
  // The message may stand on any row, so all 25 are searched. Running out of time prints the
  // screen as it stood and ends with status 1; wrong usage ends with 2.
  if (!terminal.pumpUntil(
          [&] {
            for (int row = 1; row <= rows; ++row) {
              if (terminal.cellText(row).starts_with(closing)) return true;
            }
            return false;
          },
          30s)) {
    std::cerr << "the closing message did not appear:\n" << terminal.screenText();
    return 1;
  }
  // The pause follows the last of the screen's bytes.
  if (!terminal.pumpUntil(
          [&] { return waitingInPause(terminal.childPid()) && !terminal.outputWaiting(); }, 10s)) {
    std::cerr << "the pause did not begin:\n" << terminal.screenText();
    return 1;
  }
  // The picture has to be taken before the key is sent, while the program still waits with its
  // last screen up.
  std::cout << picture(terminal);
  // A key ends the pause at once.
  terminal.sendKeys("k");
  terminal.waitForExit(10s);
  return 0;
}
