// A screen in terminal form whose writer output is fed to a libvterm
// terminal in memory, so that tests see what a real terminal would show.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "screen/terminal_form.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {

struct ShownScreen {
  // prefill is shown first, as what was on the terminal before the run;
  // start.cursorRow/Column should say where it leaves the cursor.
  explicit ShownScreen(const screen::TerminalStart& start, std::string_view prefill = {});

  // The terminal receives what the writer holds.
  void show();

  screen::TerminalForm screen;
  VirtualTerminal terminal;
};

// 80 by 25 unless said, cursor where the prefill leaves it.
screen::TerminalStart terminalStart(int cursorRow, int cursorColumn, int rows = 25,
                                    int columns = 80);

// "row 1" on row 1, "row 2" on row 2, ..., then the cursor to (row, column).
std::string numberedRows(int rows, int cursorRow, int cursorColumn);

// How a terminal cell should look for PC colours.
TerminalColor expectedForeground(int pcColor, screen::ColorMode mode);
TerminalColor expectedBackground(int pcColor, screen::ColorMode mode);

// The row as shown, with trailing blanks cut.
std::string shownText(const VirtualTerminal& terminal, int row);

// Every cell the terminal shows holds the glyph and the colours of the
// model cell the row map puts there.
::testing::AssertionResult terminalShowsModel(const ShownScreen& shown);

// The text of echoed line number n.
std::string echoedLineText(int number);

// What a trimming run draws: the red title and bar around three status
// rows, then the echo window of rows 6 to 25 with that many lines in it.
void drawStatusAndEcho(screen::TerminalForm& screen, int echoedLines);

}  // namespace kolvex::testing
