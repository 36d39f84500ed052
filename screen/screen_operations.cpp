#include "screen/screen_operations.h"

#include <algorithm>

#include "errors/run_error.h"
#include "screen/fd_output.h"
#include "text/line_pieces.h"

namespace kolvex::screen {
namespace {

constexpr int smallestModelRows = 25;
constexpr int smallestModelColumns = 80;
constexpr int largestModel = 255;
constexpr std::uint8_t startAttribute = 7;

[[noreturn]] void refuse() {
  raiseRunError(errors::IllegalFunctionCall);
}

bool isByte(std::int16_t value) {
  return value >= 0 && value <= 255;
}

// The glyphs printed since the last control or line end, all in one row.
struct GlyphRun {
  bool active = false;
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

void showRun(TextScreen& screen, GlyphRun& run) {
  if (!run.active) return;
  showCells(screen.writer, screen.model, run.row, run.firstColumn, run.lastColumn);
  run.active = false;
}

void scrollWindow(TextScreen& screen) {
  ScreenModel& model = screen.model;
  scrollUp(model, model.windowTop, model.windowBottom, model.attribute);
  showScrollUp(screen.writer, model, model.windowTop, model.windowBottom);
}

void lineEnd(TextScreen& screen) {
  ScreenModel& model = screen.model;
  model.cursorColumn = 1;
  if (model.cursorRow == model.rows) model.cursorRow = model.windowBottom;
  if (model.cursorRow == model.windowBottom) {
    scrollWindow(screen);
  } else {
    ++model.cursorRow;
  }
}

void blankShown(TextScreen& screen, int top, int bottom, std::uint8_t attribute) {
  blankRows(screen.model, top, bottom, attribute);
  if (!screen.plainForm) showBlankRows(screen.writer, screen.model, top, bottom);
}

void clearWindowAndLastRow(TextScreen& screen) {
  ScreenModel& model = screen.model;
  blankShown(screen, model.windowTop, model.windowBottom, model.attribute);
  if (model.windowBottom != model.rows) blankShown(screen, model.rows, model.rows, model.attribute);
  model.cursorRow = model.windowTop;
  model.cursorColumn = 1;
}

// The one-time step before the first operation that changes the screen.
void takeScreen(TextScreen& screen) {
  if (screen.screenTaken) return;
  screen.screenTaken = true;
  if (screen.plainForm) return;
  ScreenModel& model = screen.model;
  takeTerminal(screen.writer);
  if (screen.clearAtFirstChange) blankShown(screen, 1, model.rows, startAttribute);
  if (screen.startScrollPending) {
    scrollUp(model, 1, model.rows - 1, startAttribute);
    showScrollUp(screen.writer, model, 1, model.rows - 1);
  }
}

void putGlyph(TextScreen& screen, GlyphRun& run, std::uint8_t code) {
  ScreenModel& model = screen.model;
  if (model.cursorColumn == model.width + 1) {
    showRun(screen, run);
    lineEnd(screen);
  }
  cellAt(model, model.cursorRow, model.cursorColumn) = ScreenCell{code, model.attribute};
  if (!run.active) {
    run.active = true;
    run.row = model.cursorRow;
    run.firstColumn = model.cursorColumn;
  }
  run.lastColumn = model.cursorColumn;
  ++model.cursorColumn;
}

bool inWindow(const ScreenModel& model, int row) {
  return row >= model.windowTop && row <= model.windowBottom;
}

void cursorRight(ScreenModel& model) {
  if (model.cursorColumn + 1 <= model.width) {
    ++model.cursorColumn;
  } else if (inWindow(model, model.cursorRow) && model.cursorRow < model.windowBottom) {
    ++model.cursorRow;
    model.cursorColumn = 1;
  }
}

void cursorLeft(ScreenModel& model) {
  if (model.cursorColumn > 1) {
    --model.cursorColumn;
  } else if (inWindow(model, model.cursorRow) && model.cursorRow > model.windowTop) {
    --model.cursorRow;
    model.cursorColumn = model.width;
  }
}

// Codes 7, 9 to 13 and 28 to 31 act; the rest are glyphs.
constexpr bool isControl(std::uint8_t code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

void actOnControl(TextScreen& screen, GlyphRun& run, std::uint8_t code) {
  ScreenModel& model = screen.model;
  if (code == 9) {
    // Blanks as glyphs, so the first one may wrap; on to the next tab stop.
    do {
      putGlyph(screen, run, 32);
    } while (model.cursorColumn != model.width + 1 && (model.cursorColumn - 1) % 8 != 0);
    return;
  }
  showRun(screen, run);
  switch (code) {
    case 7:
      ringBell(screen.writer);
      break;
    case 10:
    case 13:
      lineEnd(screen);
      break;
    case 11:
      model.cursorRow = model.windowTop;
      model.cursorColumn = 1;
      break;
    case 12:
      clearWindowAndLastRow(screen);
      break;
    case 28:
      cursorRight(model);
      break;
    case 29:
      cursorLeft(model);
      break;
    case 30:
      if (inWindow(model, model.cursorRow) && model.cursorRow > model.windowTop) {
        --model.cursorRow;
      }
      break;
    case 31:
      if (inWindow(model, model.cursorRow) && model.cursorRow < model.windowBottom) {
        ++model.cursorRow;
      }
      break;
    default:
      break;
  }
}

// Printable ASCII is its own glyph on every terminal.
bool isPlainAscii(std::string_view text) {
  bool plain = true;
  // One unsigned comparison for 32 to 126, and no branch, for every byte.
  for (const char c : text) plain &= static_cast<unsigned char>(c - 32) < 95;
  return plain;
}

// A text that does not fit in what is left of the row starts on the next.
bool needsLineEndFirst(int column, int width, std::size_t length) {
  const long left = static_cast<long>(width) - column + 1;
  return column != 1 && static_cast<long>(length) > left;
}

}  // namespace

TextScreen makeTerminalScreen(const TerminalStart& start) {
  const int modelRows = std::clamp(start.terminalRows, smallestModelRows, largestModel);
  const int modelColumns = std::clamp(start.terminalColumns, smallestModelColumns, largestModel);
  TextScreen screen;
  screen.plainForm = false;
  screen.model = makeScreenModel(modelColumns, modelRows);
  screen.writer = makeTerminalWriter(start.outputFd, start.terminalRows, start.terminalColumns,
                                     modelRows, start.colorMode, start.backgroundErase);
  ScreenModel& model = screen.model;
  if (start.cursorRow <= 0 || start.cursorColumn <= 0) {
    screen.clearAtFirstChange = true;
    return screen;
  }
  const auto& modelRowOf = screen.writer.rowMap.modelRowOf;
  const auto terminalRow = static_cast<std::size_t>(std::min(start.cursorRow, screen.writer.rows));
  const int modelRow = modelRowOf[terminalRow];
  model.cursorRow = modelRow != 0 ? modelRow : modelRows;
  model.cursorColumn = std::min(start.cursorColumn, modelColumns);
  if (model.cursorRow == modelRows) {
    model.cursorRow = modelRows - 1;
    screen.startScrollPending = true;
  }
  return screen;
}

TextScreen makePlainScreen(int outputFd, int consoleFd, bool outputIsTerminal) {
  TextScreen screen;
  screen.plainForm = true;
  screen.model = makeScreenModel(smallestModelColumns, smallestModelRows);
  screen.plain.fd = outputFd;
  screen.plain.toTerminal = outputIsTerminal;
  screen.consoleFd = consoleFd;
  return screen;
}

void clear(TextScreen& screen) {
  takeScreen(screen);
  clearWindowAndLastRow(screen);
  // A redirected run still clears the console it was started from.
  if (screen.plainForm && screen.consoleFd >= 0) sendAll(screen.consoleFd, "\x1b[H\x1b[2J");
}

void setColors(TextScreen& screen, std::optional<std::int16_t> foreground,
               std::optional<std::int16_t> background, std::optional<std::int16_t> border) {
  if (!foreground && !background && !border) refuse();
  const auto within = [](std::optional<std::int16_t> value, int highest) {
    return !value || (isByte(*value) && *value <= highest);
  };
  if (!within(foreground, 31) || !within(background, 15) || !within(border, 15)) refuse();
  takeScreen(screen);
  ScreenModel& model = screen.model;
  if (foreground) model.foreground = *foreground;
  if (background) model.background = *background;
  if (border) model.border = *border;
  model.attribute = attributeOf(model.foreground, model.background);
}

void printText(TextScreen& screen, std::string_view text) {
  takeScreen(screen);
  ScreenModel& model = screen.model;
  if (screen.plainForm) {
    if (needsLineEndFirst(screen.plain.column, model.width, text.size())) {
      writePlainLineEnd(screen.plain);
    }
    writePlainText(screen.plain, text);
    return;
  }
  if (needsLineEndFirst(model.cursorColumn, model.width, text.size())) lineEnd(screen);
  // Most echoed lines: plain text that fits in the row. The terminal gets
  // the text's own bytes.
  const auto leftInRow = static_cast<std::size_t>(model.width + 1 - model.cursorColumn);
  if (!text.empty() && text.size() <= leftInRow && isPlainAscii(text)) {
    ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
    for (const char c : text) *cell++ = ScreenCell{static_cast<std::uint8_t>(c), model.attribute};
    showAsciiCells(screen.writer, model.cursorRow, model.cursorColumn, text, model.attribute);
    model.cursorColumn += static_cast<int>(text.size());
    return;
  }
  GlyphRun run;
  std::size_t next = 0;
  while (next < text.size()) {
    const auto code = static_cast<std::uint8_t>(text[next]);
    if (isControl(code)) {
      actOnControl(screen, run, code);
      ++next;
      continue;
    }
    putGlyph(screen, run, code);
    ++next;
    // The glyphs that follow on the same row go in as one stretch.
    const auto room = static_cast<std::size_t>(model.width + 1 - model.cursorColumn);
    std::size_t end = next;
    while (end < text.size() && end - next < room &&
           !isControl(static_cast<std::uint8_t>(text[end]))) {
      ++end;
    }
    if (end > next) {
      ScreenCell* cell = &cellAt(model, model.cursorRow, model.cursorColumn);
      for (std::size_t i = next; i < end; ++i, ++cell) {
        *cell = ScreenCell{static_cast<std::uint8_t>(text[i]), model.attribute};
      }
      model.cursorColumn += static_cast<int>(end - next);
      run.lastColumn = model.cursorColumn - 1;
      next = end;
    }
  }
  showRun(screen, run);
}

void printLine(TextScreen& screen, std::string_view text) {
  if (!screen.plainForm) {
    printText(screen, text);
    endLine(screen);
    return;
  }
  // The echo of every written line comes this way when the output is a
  // file or a pipe.
  takeScreen(screen);
  if (needsLineEndFirst(screen.plain.column, screen.model.width, text.size())) {
    writePlainLineEnd(screen.plain);
  }
  writePlainLine(screen.plain, text);
}

void printLine(TextScreen& screen, std::span<const std::string_view> pieces, bool holdsLineBreaks) {
  if (screen.plainForm && !screen.plain.toTerminal && !holdsLineBreaks) {
    // The echo of most lines when the output is a file or a pipe: nothing
    // in them to translate, so their pieces leave as they are.
    takeScreen(screen);
    const std::size_t length = piecesLength(pieces);
    if (needsLineEndFirst(screen.plain.column, screen.model.width, length)) {
      writePlainLineEnd(screen.plain);
    }
    writeUntranslatedLine(screen.plain, pieces, length);
    return;
  }
  joinPieces(pieces, screen.joinedLine);
  printLine(screen, screen.joinedLine);
}

void endLine(TextScreen& screen) {
  takeScreen(screen);
  if (screen.plainForm) {
    writePlainLineEnd(screen.plain);
  } else {
    lineEnd(screen);
  }
}

void setWindow(TextScreen& screen, std::int16_t top, std::int16_t bottom) {
  if (screen.plainForm) return;
  if (top < 1 || top > bottom || bottom > screen.model.rows) refuse();
  takeScreen(screen);
  ScreenModel& model = screen.model;
  model.windowTop = top;
  model.windowBottom = bottom;
  model.cursorRow = top;
  model.cursorColumn = 1;
  pinRows(screen.writer, model, top - 1);
}

void resetWindow(TextScreen& screen) {
  if (screen.plainForm) return;
  takeScreen(screen);
  ScreenModel& model = screen.model;
  model.windowTop = 1;
  model.windowBottom = model.rows;
  model.cursorRow = 1;
  model.cursorColumn = 1;
}

void moveCursor(TextScreen& screen, std::optional<std::int16_t> row,
                std::optional<std::int16_t> column) {
  ScreenModel& model = screen.model;
  if ((row && !isByte(*row)) || (column && !isByte(*column))) refuse();
  if (row && (*row < 1 || (!inWindow(model, *row) && *row != model.rows))) refuse();
  if (column && (*column < 1 || *column > model.width)) refuse();
  takeScreen(screen);
  if (row) model.cursorRow = *row;
  if (column) model.cursorColumn = *column;
}

void writeReportText(TextScreen& screen, std::string_view text) {
  if (screen.plainForm) {
    screen.plain.pending += text;
  } else if (!screen.screenTaken) {
    // Nothing of the terminal is the model's yet: the text lands on
    // whatever the shell left there, in its colours.
    screen.writer.pending += text;
  } else {
    showRawText(screen.writer, screen.model, text);
  }
}

void followReportLineEnd(TextScreen& screen) {
  ScreenModel& model = screen.model;
  model.cursorColumn = 1;
  if (model.cursorRow == model.rows) {
    model.cursorRow = model.windowBottom;
  } else if (model.cursorRow != model.windowBottom) {
    ++model.cursorRow;
  }
  if (screen.plainForm) screen.plain.column = 1;
}

void sendHeld(TextScreen& screen) {
  if (screen.plainForm) {
    flushPlain(screen.plain);
  } else {
    flushWriter(screen.writer);
  }
}

// After each operation: a terminal gets what changed within a fraction of
// a frame, but a fast echo leaves in few large writes instead of one write
// per line (which costs more than the whole echo). Plain output leaves when
// its buffer is full. Everything held leaves before the program waits for
// anything (pause, report, prompt, a read from a device) and at the end.
void sendHeldWhenDue(TextScreen& screen) {
  constexpr std::size_t heldTerminalBytes = std::size_t{16} * 1024;
  constexpr auto heldTerminalTime = std::chrono::milliseconds(10);
  const std::size_t held =
      screen.plainForm ? screen.plain.pending.size() : screen.writer.pending.size();
  const auto now = std::chrono::steady_clock::now();
  if (held >= heldTerminalBytes || now - screen.lastSent >= heldTerminalTime) {
    sendHeld(screen);
    screen.lastSent = now;
  }
}

}  // namespace kolvex::screen
