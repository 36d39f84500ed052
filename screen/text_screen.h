// The console layer: every text of a run is shown through these operations.
// Bad arguments raise errors::IllegalFunctionCall and leave the screen as
// it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/line_pieces.h"

namespace kolvex::screen {

void start();
void clear();
void setColors(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
               std::optional<std::int16_t> border = std::nullopt);
void printText(std::string_view text);
void endLine();
void printLine(std::string_view text);
// printLine of the text joined from the pieces. holdsLineBreaks false
// promises that no piece holds a CR or LF, which then need not be looked for.
void printLine(LinePieces pieces, bool holdsLineBreaks);
void setWindow(std::int16_t top, std::int16_t bottom);
void resetWindow();
void moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column);
// Waits the seconds (0: without limit), or until the key watcher wakes the console (wakeConsole) or
// a key typed on the console during the wait. Keys end it wherever there is a console, so a run
// whose output is redirected does not pause at all: the terminal of a pipeline and its keys belong
// to the others.
void pause(std::int32_t seconds);
// At the end, while the run's terminal settings still hold: an answer to
// the cursor question that has not come yet is waited for a bounded time
// and taken out of the terminal's input, so that the shell never gets it.
void awaitCursorAnswer();
std::string numberText(std::int16_t value);

// A failure report's text, sent at once: where the terminal's cursor
// stands, each character in the colours of the cell it lands on; into a
// redirected output as the bytes themselves.
void writeReportText(std::string_view text);

// Sends everything buffered, now: before a failure report, so that the
// report comes after it, and before any step that may wait on the user (a
// read from a device such as the keyboard).
void flush();

// A line end written raw by a failure report: the cursor follows it
// without the window scrolling.
void followReportLineEnd();

// Hands the terminal back: cursor shown, wrapping on, whole-screen
// scrolling, plain attributes. At the end, and for job control, where the
// layer stays alive and retakeTerminal takes the terminal again and
// repaints the whole screen.
void releaseTerminal();
void retakeTerminal();

// Standard output is not a terminal, as start found it.
bool outputRedirected();

}  // namespace kolvex::screen
