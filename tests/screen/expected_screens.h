// The screens the layer's operations must leave, one table for every form
// that shows the screen model (a terminal, the PC display). Each case
// starts on a screen of 80 columns whose rows above the last hold "row 1",
// "row 2", ... as the shell left them, the last row blank, the cursor where
// the case says; its picture is every row after the operations.
#pragma once

#include <string>
#include <vector>

#include "screen/screen_form.h"

namespace kolvex::testing {

struct ExpectedScreen {
  const char* name;
  int rows;
  int startRow;
  int startColumn;
  void (*run)(screen::ScreenForm& form);
  // Every row's text, trailing blanks cut.
  std::vector<std::string> text;
  // Every row's colours, a letter a column: '.' light grey on black, 'R'
  // bright white on red, '?' whatever the shell's text had. A row's last
  // letter goes on to its end; an empty string is all '.'.
  std::vector<std::string> colors;
  // The layer's cursor afterwards.
  int cursorRow;
  int cursorColumn;
};

const std::vector<ExpectedScreen>& expectedScreens();

// The letter of a row's picture for a column, and the attribute it stands
// for (none for '?').
char colorLetter(const ExpectedScreen& screen, int row, int column);
int attributeOfLetter(char letter);

// The text the shell left on each row, in the case's start.
std::string shellRowText(int row);

}  // namespace kolvex::testing
