// The screens a whole run of the program leaves, cell for cell: one table
// for the whole-program tests of every platform, so that the terminal a
// Linux run drives and the display buffer a DOS run writes are held to the
// same cells. (tests/screen/expected_screens.h is the screen layer's own
// table, of what its operations leave on each form.)
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kolvex::testing {

// Cells not in a span are light grey (7) on black (0), the PC's colours.
struct ColourSpan {
  int row;
  int firstColumn;
  int lastColumn;
  int foreground;
  int background;
};

struct WholeRunScreen {
  const char* name;
  // The files of the run's directory (names relative to it, '/' between
  // directories) and the program's arguments.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  // Before the run, "row 1" to "row N" on rows 1 to N of a cleared
  // screen and the cursor at the start of row N + 1; 0 for a cleared
  // screen with the cursor at the top.
  int numberedRowsBefore;
  // How the run ends: at once (the usage text), after its closing pause,
  // or after a report at the key prompt.
  enum class Ending { AtOnce, AfterThePause, AtTheKeyPrompt } ending;
  // Each row's text, trailing blanks left out.
  std::array<std::string, 25> rows;
  std::vector<ColourSpan> colours;
  // Where the cursor stands once the program has ended.
  int cursorRow;
  int cursorColumn;
  // Standard output into RUN.LOG in the run's directory: the console is
  // only cleared.
  bool outputToFile = false;
};

const std::vector<WholeRunScreen>& wholeRunScreens();

// Failure messages name the scene, not its bytes.
inline std::ostream& operator<<(std::ostream& out, const WholeRunScreen& scene) {
  return out << scene.name;
}

// The colours a scene gives a cell.
std::pair<int, int> wholeRunColours(const WholeRunScreen& scene, int row, int column);

// A list of that many entry lines, "FILE0001.ZIP      100 01-02-94
// Description number 1" and on.
std::string numberedList(int lines);

}  // namespace kolvex::testing
