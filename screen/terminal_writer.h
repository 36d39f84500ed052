// Tells an xterm-like terminal what changed in the screen model. It keeps
// what the terminal shows now (cursor, colours, scroll region, modes) and
// sends only what differs: glyph runs in one piece, scrolls as the
// terminal's own scroll region and an index (ESC D), colours only when they
// change. Autowrap is off while the terminal is taken, so the model alone
// decides where a line wraps. Every printed code leaves as its code page
// 437 glyph in UTF-8, never as a control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/console.h"
#include "screen/row_map.h"
#include "screen/screen_model.h"

namespace kolvex::screen {

struct TerminalWriter {
  int fd = -1;  // where flush sends; below 0 the bytes stay in pending
  std::string pending;
  int rows = 25;  // the terminal's own geometry
  int columns = 80;
  int pinnedRows = 0;
  RowMap rowMap;
  ColorMode colorMode = ColorMode::Palette16;
  // The terminal fills erased and scrolled-in cells with the current
  // background; without it blanks are written out.
  bool backgroundErase = true;

  // What the terminal shows now, where known.
  bool rowKnown = false;
  int row = 1;
  bool columnKnown = false;
  int column = 1;
  bool attributeKnown = false;
  std::uint8_t attribute = 7;
  int regionTop = 0;  // 0: not known
  int regionBottom = 0;
  bool wrapOff = false;
  bool cursorHidden = false;
  // Raw text (a failure report) is going out at the terminal's own cursor,
  // with autowrap and whole-screen scrolling on; row and column follow it.
  bool rawText = false;
  // Raw text filled the last column: the next character starts a new row.
  bool wrapPending = false;
};

TerminalWriter makeTerminalWriter(int fd, int terminalRows, int terminalColumns, int modelRows,
                                  ColorMode colorMode, bool backgroundErase);

// A new terminal geometry (after the job was stopped): nothing about the
// terminal is known any more.
void resizeTerminal(TerminalWriter& writer, int terminalRows, int terminalColumns, int modelRows);

// Autowrap off and the cursor hidden; done before any drawing anyway.
void takeTerminal(TerminalWriter& writer);

// Cells first..last of a model row, as the model holds them now.
void showCells(TerminalWriter& writer, const ScreenModel& model, int row, int firstColumn,
               int lastColumn);
// The same for cells that hold the bytes of text, all printable ASCII, in
// one attribute: the bytes go out as they are, without a look at each cell.
void showAsciiCells(TerminalWriter& writer, int row, int firstColumn, std::string_view text,
                    std::uint8_t attribute);
// After the model scrolled rows top to bottom up by one.
void showScrollUp(TerminalWriter& writer, const ScreenModel& model, int top, int bottom);
// After the model blanked rows top to bottom.
void showBlankRows(TerminalWriter& writer, const ScreenModel& model, int top, int bottom);
void ringBell(TerminalWriter& writer);
// Rows 1 to pinnedRows stay in view from now on (on a terminal with fewer
// rows than the model); the terminal is repainted when that changes what
// it shows.
void pinRows(TerminalWriter& writer, const ScreenModel& model, int pinnedRows);
void repaintAll(TerminalWriter& writer, const ScreenModel& model);

// Raw text (a failure report) goes next to the terminal at the model's
// cursor: whole-screen scrolling and autowrap back, the cursor placed.
// Raw text already going on keeps the terminal's cursor where it left it,
// which on a terminal narrower than the model is not the model's.
void handOverForRawText(TerminalWriter& writer, const ScreenModel& model);
// Raw text at the terminal's cursor, laid out as the terminal lays out
// plain bytes (CR, LF, wrapping at its own width, a line feed on its bottom
// row scrolling the whole of it), each character in the colours of the
// cell it lands on. The model takes the characters into those cells and
// scrolls with the terminal, so that a repaint shows the same screen.
void showRawText(TerminalWriter& writer, ScreenModel& model, std::string_view text);
// What the shell expects back: whole-screen scrolling, autowrap on, plain
// attributes, the cursor shown where the model has it. Nothing is erased.
void handBackTerminal(TerminalWriter& writer, const ScreenModel& model);

// Sends everything buffered, now.
void flush(TerminalWriter& writer);

}  // namespace kolvex::screen
