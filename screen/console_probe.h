// What the layer learns of the console at start: whether standard output
// is a terminal that takes control sequences, its size, its colours, its
// cursor. The host's side of it is in the platform's console_probe file.
#pragma once

#include <chrono>
#include <optional>

#include "screen/cursor_answer.h"
#include "screen/terminal_writer.h"

namespace kolvex::screen {

struct ConsoleFacts {
  bool outputIsTerminal = false;
  bool dumbTerminal = false;  // TERM=dumb: no control sequences at all
  // The controlling terminal, for watching keys; below 0 when there is none.
  int keyboardFd = -1;
  int rows = 25;
  int columns = 80;
  ColorMode colorMode = ColorMode::Palette16;
  bool backgroundErase = true;
};

// Opens the controlling terminal (kept open for the run) and asks the
// kernel and the environment; nothing is sent to the terminal.
ConsoleFacts probeConsole();

// Asks the terminal where its cursor stands and reads the answer, with
// echo and line editing off only for the moment of the question. Keys
// typed meanwhile are put back behind it. No answer within the time gives
// nothing, and the answer is then expected late (cursor_answer.h); keys
// already typed give nothing without asking: reading the answer would take
// them from the user.
std::optional<CursorPosition> queryCursorPosition(int terminalFd,
                                                  std::chrono::milliseconds timeout);

// Bytes typed on the terminal and not read yet; 0 where it cannot tell.
int pendingInputBytes(int terminalFd);

// The terminal's rows and columns as the kernel knows them.
std::optional<CursorPosition> terminalSize(int fd);

bool isTerminal(int fd);
// A terminal open for reading as well as writing, which can be asked
// where its cursor stands.
bool isQueryableTerminal(int fd);
bool standardInputIsTerminal();

}  // namespace kolvex::screen
