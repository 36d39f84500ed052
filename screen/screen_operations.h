// The console layer's operations on one explicit screen: the model decides
// (wrapping, control codes, the window, refusals with run error 5), then
// the terminal writer or the plain output is told. Nothing here flushes:
// the bytes wait in the writer or the plain output for the caller.
#pragma once

#include <chrono>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/plain_output.h"
#include "screen/screen_model.h"
#include "screen/terminal_writer.h"

namespace kolvex::screen {

struct TextScreen {
  ScreenModel model;
  TerminalWriter writer;
  PlainOutput plain;
  // Standard output takes plain bytes only: the model keeps the window,
  // the cursor and the colours, but nothing of them is shown.
  bool plainForm = true;
  // An operation that changes the screen has run (and the one-time step
  // with it).
  bool screenTaken = false;
  bool startScrollPending = false;
  // The terminal told nothing of its cursor: its screen is cleared at the
  // one-time step and the cursor starts at row 1, column 1.
  bool clearAtFirstChange = false;
  // The terminal behind a redirected output, which `clear` still clears;
  // below 0 when there is none.
  int consoleFd = -1;
  // When held output last left for the terminal.
  std::chrono::steady_clock::time_point lastSent;
  // A line given in pieces, joined for the rules that look at it whole;
  // kept so that no line needs memory of its own.
  std::string joinedLine;
};

struct TerminalStart {
  int outputFd = -1;
  int terminalRows = 25;
  int terminalColumns = 80;
  int cursorRow = 0;  // 0: the terminal did not say
  int cursorColumn = 0;
  ColorMode colorMode = ColorMode::Palette16;
  bool backgroundErase = true;
};

// The model is 25 rows or the terminal's own row count when it has more,
// 80 columns or the terminal's own when it has more, 255 at most.
TextScreen makeTerminalScreen(const TerminalStart& start);
// Plain bytes; outputIsTerminal when they go to a terminal that takes no
// control sequences.
TextScreen makePlainScreen(int outputFd, int consoleFd, bool outputIsTerminal = false);

void clear(TextScreen& screen);
void setColors(TextScreen& screen, std::optional<std::int16_t> foreground,
               std::optional<std::int16_t> background,
               std::optional<std::int16_t> border = std::nullopt);
void printText(TextScreen& screen, std::string_view text);
void endLine(TextScreen& screen);
// printText, then endLine.
void printLine(TextScreen& screen, std::string_view text);
// printLine of the text joined from the pieces. holdsLineBreaks false: no
// piece holds a CR or LF.
void printLine(TextScreen& screen, std::span<const std::string_view> pieces, bool holdsLineBreaks);
void setWindow(TextScreen& screen, std::int16_t top, std::int16_t bottom);
void resetWindow(TextScreen& screen);
void moveCursor(TextScreen& screen, std::optional<std::int16_t> row,
                std::optional<std::int16_t> column);
// A failure report's text, past the layer's printing rules: on a terminal
// where the terminal's own cursor stands and as the terminal lays out plain
// bytes, each character in the colours of the cell it lands on; anywhere
// else the bytes unchanged. The layer's cursor does not move with it.
void writeReportText(TextScreen& screen, std::string_view text);
// A line end of a failure report: the layer's cursor follows it without
// the window scrolling.
void followReportLineEnd(TextScreen& screen);

// Sends what is held towards a terminal once the hold is over.
void sendHeldWhenDue(TextScreen& screen);

// Ends an operation: sends what it left held when the hold is over. A file
// or a pipe gets the held bytes only when they fill up, which every echoed
// line would otherwise pay a call to learn.
inline void settleOutput(TextScreen& screen) {
  if (screen.plainForm && !screen.plain.toTerminal) return;
  sendHeldWhenDue(screen);
}

// Sends everything held, now.
void sendHeld(TextScreen& screen);

}  // namespace kolvex::screen
