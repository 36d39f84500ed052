#include "screen/terminal_writer.h"

#include <algorithm>
#include <array>

#include "host/fd_output.h"
#include "screen/cp437_glyphs.h"

namespace kolvex::screen {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, white)
// onto ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int red, green, blue;
};
constexpr std::array<Rgb, 16> vgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

void appendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void appendColor(std::string& out, const TerminalWriter& writer, int pcColor, bool foreground) {
  if (writer.colorMode == ColorMode::TrueColor) {
    const Rgb& rgb = vgaPalette[static_cast<std::size_t>(pcColor)];
    out += foreground ? "38;2;" : "48;2;";
    appendNumber(out, rgb.red);
    out += ';';
    appendNumber(out, rgb.green);
    out += ';';
    appendNumber(out, rgb.blue);
    return;
  }
  const int ansi = ansiOfPc[static_cast<std::size_t>(pcColor & 7)];
  if (foreground) {
    appendNumber(out, (pcColor >= 8 ? 90 : 30) + ansi);
  } else {
    appendNumber(out, 40 + ansi);
  }
}

int foregroundOf(std::uint8_t attribute) {
  return attribute & 15;
}
int backgroundOf(std::uint8_t attribute) {
  return (attribute >> 4) & 7;
}
bool blinkOf(std::uint8_t attribute) {
  return (attribute & 0x80) != 0;
}

void setAttribute(TerminalWriter& writer, std::uint8_t attribute) {
  if (writer.attributeKnown && writer.attribute == attribute) return;
  std::string& out = writer.pending;
  out += "\x1b[";
  const bool all = !writer.attributeKnown;
  bool first = true;
  const auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (all) {
    // Whatever the shell left (bold, underline, reverse) goes.
    out += '0';
    first = false;
  }
  if (all ? blinkOf(attribute) : blinkOf(attribute) != blinkOf(writer.attribute)) {
    separate();
    out += blinkOf(attribute) ? "5" : "25";
  }
  if (all || foregroundOf(attribute) != foregroundOf(writer.attribute)) {
    separate();
    appendColor(out, writer, foregroundOf(attribute), true);
  }
  if (all || backgroundOf(attribute) != backgroundOf(writer.attribute)) {
    separate();
    appendColor(out, writer, backgroundOf(attribute), false);
  }
  out += 'm';
  writer.attribute = attribute;
  writer.attributeKnown = true;
}

void sendCursorPosition(TerminalWriter& writer, int row, int column) {
  std::string& out = writer.pending;
  out += "\x1b[";
  if (row != 1 || column != 1) appendNumber(out, row);
  if (column != 1) {
    out += ';';
    appendNumber(out, column);
  }
  out += 'H';
}

void moveTo(TerminalWriter& writer, int row, int column) {
  column = std::min(column, writer.columns);
  if (writer.rowKnown && writer.row == row) {
    if (writer.columnKnown && writer.column == column) return;
    if (column == 1) {
      writer.pending += '\r';
      writer.column = 1;
      writer.columnKnown = true;
      return;
    }
  }
  // A line feed moves down one row as long as it cannot scroll.
  const bool lineFeedMoves = writer.rowKnown && row == writer.row + 1 && column == 1 &&
                             writer.regionBottom != 0 && writer.row != writer.regionBottom &&
                             writer.row < writer.rows;
  if (lineFeedMoves) {
    writer.pending += "\r\n";
  } else {
    sendCursorPosition(writer, row, column);
  }
  writer.row = row;
  writer.column = column;
  writer.rowKnown = true;
  writer.columnKnown = true;
}

void setRegion(TerminalWriter& writer, int top, int bottom) {
  if (writer.regionTop == top && writer.regionBottom == bottom) return;
  if (top == 1 && bottom == writer.rows) {
    writer.pending += "\x1b[r";
  } else {
    writer.pending += "\x1b[";
    appendNumber(writer.pending, top);
    writer.pending += ';';
    appendNumber(writer.pending, bottom);
    writer.pending += 'r';
  }
  writer.regionTop = top;
  writer.regionBottom = bottom;
  // Setting the region sends the cursor home on some terminals and not on others.
  writer.rowKnown = false;
  writer.columnKnown = false;
}

int shownRow(const TerminalWriter& writer, int modelRow) {
  return writer.rowMap.terminalRowOf[static_cast<std::size_t>(modelRow)];
}

int shownColumns(const TerminalWriter& writer, const ScreenModel& model) {
  return std::min(model.width, writer.columns);
}

// Writes cells of a shown row from column 1 to lastColumn.
void writeCells(TerminalWriter& writer, const ScreenModel& model, int modelRow, int firstColumn,
                int lastColumn) {
  const int terminalRow = shownRow(writer, modelRow);
  lastColumn = std::min(lastColumn, writer.columns);
  if (terminalRow == 0 || firstColumn > lastColumn) return;
  takeTerminal(writer);
  moveTo(writer, terminalRow, firstColumn);
  // Printable ASCII is its own glyph and goes out in stretches.
  char ascii[256];
  std::size_t stretch = 0;
  const auto sendAscii = [&] {
    writer.pending.append(ascii, stretch);
    stretch = 0;
  };
  const ScreenCell* cell = &cellAt(model, modelRow, firstColumn);
  for (int column = firstColumn; column <= lastColumn; ++column, ++cell) {
    if (!writer.attributeKnown || cell->attribute != writer.attribute) {
      sendAscii();
      setAttribute(writer, cell->attribute);
    }
    if (cell->code >= 32 && cell->code < 127) {
      ascii[stretch++] = static_cast<char>(cell->code);
      if (stretch == sizeof ascii) sendAscii();
    } else {
      sendAscii();
      writer.pending += glyphUtf8(cell->code);
    }
  }
  sendAscii();
  writer.column = lastColumn + 1;
  // At the right margin terminals differ in where the cursor then stands.
  writer.columnKnown = writer.column <= writer.columns;
}

void rewriteRow(TerminalWriter& writer, const ScreenModel& model, int modelRow) {
  writeCells(writer, model, modelRow, 1, shownColumns(writer, model));
}

bool looksBlankIn(const ScreenCell& cell, std::uint8_t fill) {
  return (cell.code == 32 || cell.code == 0) && cell.attribute == fill;
}

// The terminal row was just filled with blanks in the attribute: only the
// cells up to the last one that differs need writing.
void rewriteRowOverFill(TerminalWriter& writer, const ScreenModel& model, int modelRow,
                        std::uint8_t fill) {
  int last = shownColumns(writer, model);
  while (last >= 1 && looksBlankIn(cellAt(model, modelRow, last), fill)) --last;
  writeCells(writer, model, modelRow, 1, last);
}

// One run of shown rows first..last that are next to each other in the
// model too; bandBottom is the bottom of the band that scrolled.
void scrollShownRun(TerminalWriter& writer, const ScreenModel& model, int first, int last,
                    int bandBottom) {
  if (first == last) {
    // A region needs two rows at least.
    rewriteRow(writer, model, first);
    return;
  }
  const int top = shownRow(writer, first);
  const int bottom = shownRow(writer, last);
  const std::uint8_t fill = cellAt(model, bandBottom, 1).attribute;
  setRegion(writer, top, bottom);
  if (!writer.rowKnown || writer.row != bottom) {
    sendCursorPosition(writer, bottom, 1);
    writer.column = 1;
    writer.columnKnown = true;
  }
  setAttribute(writer, fill);
  // An index (ESC D) scrolls the region as a line feed would, but the
  // terminal driver breaks its output work at every line feed to add a CR,
  // which for a fast echo costs more than the whole echo.
  if (!writer.columnKnown || writer.column != 1) writer.pending += '\r';
  writer.pending += "\033D";
  writer.row = bottom;
  writer.rowKnown = true;
  writer.column = 1;
  writer.columnKnown = true;
  if (!writer.backgroundErase) {
    rewriteRow(writer, model, last);
  } else if (last != bandBottom) {
    // The row below it is not shown: what scrolled into it comes from the model.
    rewriteRowOverFill(writer, model, last, fill);
  }
}

// Raw text is over: the layer draws with autowrap off from here on, and
// terminals differ in where a pending wrap leaves the cursor then.
void leaveRawText(TerminalWriter& writer) {
  if (!writer.rawText) return;
  writer.rawText = false;
  if (writer.wrapPending) writer.columnKnown = false;
  writer.wrapPending = false;
}

// The model cell a terminal cell shows, or none.
ScreenCell* shownCell(const TerminalWriter& writer, ScreenModel& model, int terminalRow,
                      int column) {
  const int modelRow = writer.rowMap.modelRowOf[static_cast<std::size_t>(terminalRow)];
  if (modelRow == 0 || column > model.width) return nullptr;
  return &cellAt(model, modelRow, column);
}

std::uint8_t shownAttribute(const TerminalWriter& writer, ScreenModel& model, int terminalRow,
                            int column) {
  const ScreenCell* cell = shownCell(writer, model, terminalRow, column);
  return cell != nullptr ? cell->attribute : ScreenCell{}.attribute;
}

// The terminal scrolled all its rows up by one: the model rows it shows
// follow, and the freed bottom row holds blanks in the fill attribute.
void scrollShownModelRows(const TerminalWriter& writer, ScreenModel& model, std::uint8_t fill) {
  const auto& modelRowOf = writer.rowMap.modelRowOf;
  const auto width = static_cast<std::ptrdiff_t>(model.width);
  for (int terminalRow = 1; terminalRow <= writer.rows; ++terminalRow) {
    const int into = modelRowOf[static_cast<std::size_t>(terminalRow)];
    if (into == 0) continue;
    const int from =
        terminalRow < writer.rows ? modelRowOf[static_cast<std::size_t>(terminalRow) + 1] : 0;
    if (from == 0) {
      blankRows(model, into, into, fill);
      continue;
    }
    const auto source = model.cells.begin() + static_cast<std::ptrdiff_t>(from - 1) * width;
    std::copy(source, source + width,
              model.cells.begin() + static_cast<std::ptrdiff_t>(into - 1) * width);
  }
}

void rawCarriageReturn(TerminalWriter& writer) {
  writer.pending += '\r';
  writer.column = 1;
  writer.wrapPending = false;
}

// Down one row; on the bottom row the whole terminal scrolls. The freed row
// takes the colours of the cell the cursor stands on, as the PC's own
// character output fills it.
void rawLineFeed(TerminalWriter& writer, ScreenModel& model) {
  if (writer.wrapPending) {
    // Terminals differ in what a line feed does to a pending wrap.
    sendCursorPosition(writer, writer.row, writer.column);
    writer.wrapPending = false;
  }
  if (writer.row < writer.rows) {
    writer.pending += '\n';
    ++writer.row;
    return;
  }
  const std::uint8_t fill = shownAttribute(writer, model, writer.row, writer.column);
  setAttribute(writer, fill);
  writer.pending += '\n';
  scrollShownModelRows(writer, model, fill);
  if (!writer.backgroundErase) {
    // The terminal filled the row with its own default colours.
    writer.pending += '\r';
    writer.pending.append(static_cast<std::size_t>(shownColumns(writer, model)), ' ');
    sendCursorPosition(writer, writer.row, writer.column);
  }
}

void rawGlyph(TerminalWriter& writer, ScreenModel& model, std::uint8_t code) {
  if (writer.wrapPending) {
    // What the terminal's own wrap would do, said outright so that a
    // scroll it brings fills the new row in the right colours.
    rawCarriageReturn(writer);
    rawLineFeed(writer, model);
  }
  ScreenCell* cell = shownCell(writer, model, writer.row, writer.column);
  setAttribute(writer, cell != nullptr ? cell->attribute : ScreenCell{}.attribute);
  if (code >= 32 && code < 127) {
    writer.pending += static_cast<char>(code);
  } else {
    writer.pending += glyphUtf8(code);
  }
  if (cell != nullptr) cell->code = code;
  if (writer.column < writer.columns) {
    ++writer.column;
  } else {
    writer.wrapPending = true;
  }
}

}  // namespace

TerminalWriter makeTerminalWriter(int fd, int terminalRows, int terminalColumns, int modelRows,
                                  ColorMode colorMode, bool backgroundErase) {
  TerminalWriter writer;
  writer.fd = fd;
  writer.colorMode = colorMode;
  writer.backgroundErase = backgroundErase;
  resizeTerminal(writer, terminalRows, terminalColumns, modelRows);
  return writer;
}

void resizeTerminal(TerminalWriter& writer, int terminalRows, int terminalColumns, int modelRows) {
  writer.rows = std::max(terminalRows, 1);
  writer.columns = std::max(terminalColumns, 1);
  writer.rowMap = makeRowMap(modelRows, writer.rows, writer.pinnedRows);
  writer.rowKnown = false;
  writer.columnKnown = false;
  writer.attributeKnown = false;
  writer.regionTop = 0;
  writer.regionBottom = 0;
  writer.wrapOff = false;
  writer.cursorHidden = false;
  writer.rawText = false;
  writer.wrapPending = false;
}

void takeTerminal(TerminalWriter& writer) {
  leaveRawText(writer);
  if (!writer.wrapOff) {
    writer.pending += "\x1b[?7l";
    writer.wrapOff = true;
  }
  if (!writer.cursorHidden) {
    writer.pending += "\x1b[?25l";
    writer.cursorHidden = true;
  }
}

void showCells(TerminalWriter& writer, const ScreenModel& model, int row, int firstColumn,
               int lastColumn) {
  writeCells(writer, model, row, firstColumn, lastColumn);
}

void showAsciiCells(TerminalWriter& writer, int row, int firstColumn, std::string_view text,
                    std::uint8_t attribute) {
  const int terminalRow = shownRow(writer, row);
  const int lastColumn = std::min(firstColumn + static_cast<int>(text.size()) - 1, writer.columns);
  if (terminalRow == 0 || firstColumn > lastColumn) return;
  takeTerminal(writer);
  moveTo(writer, terminalRow, firstColumn);
  setAttribute(writer, attribute);
  const int shownCount = lastColumn - firstColumn + 1;
  writer.pending.append(text.substr(0, static_cast<std::size_t>(shownCount)));
  writer.column = lastColumn + 1;
  writer.columnKnown = writer.column <= writer.columns;
}

void showScrollUp(TerminalWriter& writer, const ScreenModel& model, int top, int bottom) {
  int row = top;
  while (row <= bottom) {
    if (shownRow(writer, row) == 0) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < bottom && shownRow(writer, row + 1) != 0) ++row;
    takeTerminal(writer);
    scrollShownRun(writer, model, first, row, bottom);
    ++row;
  }
}

void showBlankRows(TerminalWriter& writer, const ScreenModel& model, int top, int bottom) {
  // The shown rows of a band are next to each other on the terminal.
  int firstShown = 0;
  int lastShown = 0;
  for (int row = top; row <= bottom; ++row) {
    if (const int shown = shownRow(writer, row); shown != 0) {
      if (firstShown == 0) firstShown = row;
      lastShown = row;
    }
  }
  if (firstShown == 0) return;
  takeTerminal(writer);
  if (!writer.backgroundErase) {
    for (int row = firstShown; row <= lastShown; ++row) rewriteRow(writer, model, row);
    return;
  }
  setAttribute(writer, cellAt(model, firstShown, 1).attribute);
  const int terminalTop = shownRow(writer, firstShown);
  const int terminalBottom = shownRow(writer, lastShown);
  if (terminalTop == 1 && terminalBottom == writer.rows) {
    writer.pending += "\x1b[2J";
  } else if (terminalBottom == writer.rows) {
    moveTo(writer, terminalTop, 1);
    writer.pending += "\x1b[J";
  } else {
    for (int terminalRow = terminalTop; terminalRow <= terminalBottom; ++terminalRow) {
      moveTo(writer, terminalRow, 1);
      writer.pending += "\x1b[2K";
    }
  }
}

void ringBell(TerminalWriter& writer) {
  writer.pending += '\a';
}

void pinRows(TerminalWriter& writer, const ScreenModel& model, int pinnedRows) {
  if (pinnedRows <= writer.pinnedRows) return;
  writer.pinnedRows = pinnedRows;
  RowMap map = makeRowMap(model.rows, writer.rows, pinnedRows);
  if (map == writer.rowMap) return;
  writer.rowMap = std::move(map);
  repaintAll(writer, model);
}

void repaintAll(TerminalWriter& writer, const ScreenModel& model) {
  takeTerminal(writer);
  for (int terminalRow = 1; terminalRow <= writer.rows; ++terminalRow) {
    const int modelRow = writer.rowMap.modelRowOf[static_cast<std::size_t>(terminalRow)];
    if (modelRow != 0) rewriteRow(writer, model, modelRow);
  }
}

void handOverForRawText(TerminalWriter& writer, const ScreenModel& model) {
  if (writer.rawText && writer.rowKnown && writer.columnKnown) return;
  leaveRawText(writer);
  setRegion(writer, 1, writer.rows);
  moveTo(writer, nearestTerminalRow(writer.rowMap, model.cursorRow), model.cursorColumn);
  if (writer.wrapOff) {
    writer.pending += "\x1b[?7h";
    writer.wrapOff = false;
  }
  writer.rawText = true;
}

void showRawText(TerminalWriter& writer, ScreenModel& model, std::string_view text) {
  handOverForRawText(writer, model);
  for (const char byte : text) {
    switch (const auto code = static_cast<std::uint8_t>(byte); code) {
      case '\r':
        rawCarriageReturn(writer);
        break;
      case '\n':
        rawLineFeed(writer, model);
        break;
      case '\a':
        ringBell(writer);
        break;
      default:
        // Any other code shows as its glyph and never acts on the terminal.
        rawGlyph(writer, model, code);
        break;
    }
  }
}

void handBackTerminal(TerminalWriter& writer, const ScreenModel& model) {
  // After report text the terminal's cursor stands where that text ended.
  // On a terminal narrower than the model the text wrapped where the model
  // did not, so the model's cursor would be rows above it, and the shell
  // would write over the report.
  const bool afterReportText =
      writer.rawText && writer.rowKnown && writer.columnKnown && !writer.wrapPending;
  const int row = afterReportText ? writer.row : nearestTerminalRow(writer.rowMap, model.cursorRow);
  const int column = afterReportText ? writer.column : model.cursorColumn;
  leaveRawText(writer);
  setRegion(writer, 1, writer.rows);
  moveTo(writer, row, column);
  writer.pending += "\x1b[0m\x1b[?7h\x1b[?25h";
  writer.attributeKnown = false;
  writer.wrapOff = false;
  writer.cursorHidden = false;
}

void flush(TerminalWriter& writer) {
  if (writer.fd < 0 || writer.pending.empty()) return;
  sendAll(writer.fd, writer.pending);
  writer.pending.clear();
}

}  // namespace kolvex::screen
