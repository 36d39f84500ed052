/*
 * Builds the table that the display and terminal tests both run: operations on a ScreenForm paired
 * with the rows, colours and cursor they must leave. Each case starts as a blank picture from
 * blankCase, and setRow and statusRows then fill in the rows that differ. The expected rows are
 * worked out by hand from the number of line ends, not by running a form, so a change to an
 * operation sequence needs the row arithmetic beside it changed too. The tests read the colours
 * back through colorLetter and attributeOfLetter.
 */
#include "expected_screens.h"

#include <algorithm>

namespace kolvex::testing {
namespace {

// 16 blanks, 13 characters of name and version and 48 dashes make 77 columns, the same width as
// red77, which colours this row in the pictures.
const std::string title = std::string(16, ' ') + "KOLVEX v0.01 " + std::string(48, '-');
const std::string red77(77, 'R');

std::string echoed(int number) {
  return "echoed line " + std::to_string(number);
}

// Fills rows 1 to 5 and leaves the cursor on row 6, the top of the new window. Scrolling inside
// rows 6 to 25 then leaves the five status rows alone.
void statusScreen(screen::ScreenForm& form) {
  form.clear();
  form.setColors(15, 4);
  form.printLine(title);
  form.setColors(7, 0);
  form.printLine("       The File I'm working on: FILES.BBS");
  form.printLine("The Column The Desc. Starts on: 32");
  form.printLine(" The New Filename I'm Creating: FILES.$$$");
  form.setColors(15, 4);
  form.printLine(std::string(77, ' '));
  form.setColors(7, 0);
  form.setWindow(6, 25);
}

void echo(screen::ScreenForm& form, int lines) {
  for (int line = 1; line <= lines; ++line) form.printLine(echoed(line));
}

// As the run-time report writes a line end: CR LF out, then the cursor.
void reportLineEnd(screen::ScreenForm& form) {
  form.writeReportText("\r\n");
  form.followReportLineEnd();
}

// The case's rows: all blank in light grey on black.
ExpectedScreen blankCase(const char* name, int rows, int startRow,
                         void (*run)(screen::ScreenForm&)) {
  // The empty colour strings stand for '.' in every column. The cursor is preset to row 1, column
  // 1; the cases change the row only, as each of them ends in column 1.
  return ExpectedScreen{
      name, rows, startRow, 1, run, std::vector<std::string>(rows), std::vector<std::string>(rows),
      1,    1};
}

void setRow(ExpectedScreen& screen, int row, std::string text, std::string colors = "") {
  screen.text[static_cast<std::size_t>(row - 1)] = std::move(text);
  screen.colors[static_cast<std::size_t>(row - 1)] = std::move(colors);
}

// Rows first to 5 of the status screen, moved up to rows 1 on.
void statusRows(ExpectedScreen& screen, int first) {
  // Row 5 is printed as 77 red blanks, but the pictures cut trailing blanks, so its text is empty
  // and only its colours show it.
  const std::string rows[] = {title, "       The File I'm working on: FILES.BBS",
                              "The Column The Desc. Starts on: 32",
                              " The New Filename I'm Creating: FILES.$$$", ""};
  for (int row = first; row <= 5; ++row) {
    const bool redRow = row == 1 || row == 5;
    // With first = 3, status row 3 lands on row 1 and the red row 5 on row 3. The "." behind red77
    // ends the red at column 77; without it the last 'R' would go on to column 80.
    setRow(screen, row - first + 1, rows[row - 1], redRow ? red77 + "." : "");
  }
}

void usageLines(screen::ScreenForm& form) {
  form.printLine("");
  form.printLine("KOLVEX v0.01");
  form.printLine("To use it, enter the list's name and the column.");
}

std::vector<ExpectedScreen> makeScreens() {
  std::vector<ExpectedScreen> screens;

  ExpectedScreen status = blankCase("status screen", 25, 25, statusScreen);
  statusRows(status, 1);
  status.cursorRow = 6;
  screens.push_back(status);

  ExpectedScreen scrolling = blankCase("echo window scrolling", 25, 25, [](screen::ScreenForm& f) {
    statusScreen(f);
    echo(f, 30);
  });
  statusRows(scrolling, 1);
  for (int row = 6; row <= 24; ++row) setRow(scrolling, row, echoed(row + 6));
  scrolling.cursorRow = 25;
  screens.push_back(scrolling);

  ExpectedScreen closing = blankCase("closing message", 25, 25, [](screen::ScreenForm& f) {
    statusScreen(f);
    echo(f, 5);
    static const char* const lines[21] = {"", "",         "", "Hope you found this useful.",
                                          "", "Goodbye.", "", "",
                                          "", "",         "", "",
                                          "", "",         "", "",
                                          "", "",         "", "",
                                          ""};
    for (const char* line : lines) f.printLine(line);
    f.resetWindow();
    f.moveCursor(24, 1);
  });
  statusRows(closing, 1);
  // 5 echoed lines and these 21 make 26 line ends: 19 take the cursor from row 6 to row 25 and 7
  // scroll the window. Line n therefore ends on row n - 2: the ninth on row 7, the eleventh on row
  // 9, and the echoed lines are gone.
  setRow(closing, 7, "Hope you found this useful.");
  setRow(closing, 9, "Goodbye.");
  closing.cursorRow = 24;
  screens.push_back(closing);

  ExpectedScreen usage = blankCase("usage text from the bottom row", 25, 25, usageLines);
  // Nothing clears the screen here, so the shell's rows remain, four rows higher: "row 5" on row 1
  // up to "row 24" on row 20. Their colours are not the form's doing, hence '?'.
  for (int row = 1; row <= 20; ++row) setRow(usage, row, shellRowText(row + 4), "?");
  setRow(usage, 22, "KOLVEX v0.01");
  setRow(usage, 23, "To use it, enter the list's name and the column.");
  setRow(usage, 25, "", "?");
  usage.cursorRow = 24;
  screens.push_back(usage);

  ExpectedScreen report =
      blankCase("report in the colours of its cells", 25, 1, [](screen::ScreenForm& f) {
        f.clear();
        f.setColors(15, 4);
        f.printText(std::string(77, ' '));
        f.setColors(7, 0);
        f.moveCursor(1, 60);
        f.writeReportText("File not found in 1000:0042");
        reportLineEnd(f);
      });
  // From column 60, 21 characters fit up to column 80 and "0:0042" wraps. The text keeps the
  // colours already in the cells: red up to column 77, grey in the last three.
  setRow(report, 1, std::string(59, ' ') + "File not found in 100", red77 + ".");
  setRow(report, 2, "0:0042");
  // The layer counts one line end from row 1 and does not notice the wrap, although the output
  // itself has gone on to row 3.
  report.cursorRow = 2;
  screens.push_back(report);

  ExpectedScreen lastRow = blankCase("report on the last row scrolls the whole screen", 25, 25,
                                     [](screen::ScreenForm& f) {
                                       statusScreen(f);
                                       echo(f, 19);
                                       reportLineEnd(f);
                                       f.writeReportText("File not found in 1000:0042");
                                       reportLineEnd(f);
                                     });
  // The 19 lines leave the cursor on row 25, where both report line ends scroll the whole screen
  // and not just the window. Everything moves up two rows: status row 3 to row 1, the first echoed
  // line from row 6 to row 4, the report text from row 25 to row 24.
  statusRows(lastRow, 3);
  for (int row = 4; row <= 22; ++row) setRow(lastRow, row, echoed(row - 3));
  setRow(lastRow, 24, "File not found in 1000:0042");
  lastRow.cursorRow = 25;
  screens.push_back(lastRow);

  ExpectedScreen rows43 = blankCase("43 rows", 43, 43, [](screen::ScreenForm& f) {
    statusScreen(f);
    echo(f, 30);
  });
  statusRows(rows43, 1);
  // The window still ends at row 25 on the taller screen, so the same lines remain as on 25 rows,
  // and rows 26 to 43 stay blank after the clear.
  for (int row = 6; row <= 24; ++row) setRow(rows43, row, echoed(row + 6));
  rows43.cursorRow = 25;
  screens.push_back(rows43);

  ExpectedScreen rows50 = blankCase("50 rows, usage text from the bottom row", 50, 50, usageLines);
  for (int row = 1; row <= 45; ++row) setRow(rows50, row, shellRowText(row + 4), "?");
  setRow(rows50, 47, "KOLVEX v0.01");
  setRow(rows50, 48, "To use it, enter the list's name and the column.");
  setRow(rows50, 50, "", "?");
  rows50.cursorRow = 49;
  screens.push_back(rows50);

  return screens;
}

}  // namespace

const std::vector<ExpectedScreen>& expectedScreens() {
  // Built at the first call, since it needs title and red77 initialised; do not call it from
  // another file's static initialiser. The reference stays valid afterwards.
  static const std::vector<ExpectedScreen> screens = makeScreens();
  return screens;
}

char colorLetter(const ExpectedScreen& screen, int row, int column) {
  const std::string& colors = screen.colors[static_cast<std::size_t>(row - 1)];
  if (colors.empty()) return '.';
  // For red77 + ".", 78 letters long, column 80 is cut to 78 and gives '.'. The empty string has
  // to be handled before, as it has no last letter.
  return colors[std::min(static_cast<std::size_t>(column), colors.size()) - 1];
}

// The high half is the background and the low half the foreground: 0x4F is 15 on 4. -1 tells the
// tests to skip the cell.
int attributeOfLetter(char letter) {
  switch (letter) {
    case '.':
      return 0x07;
    case 'R':
      return 0x4F;
    default:
      return -1;
  }
}

std::string shellRowText(int row) {
  return "row " + std::to_string(row);
}

}  // namespace kolvex::testing
