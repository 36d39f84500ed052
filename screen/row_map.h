// A terminal with fewer rows than the model shows only some model rows.
// The rows left out, in order: the last row (after every echoed line it is
// the blank row the cursor waits on), then the oldest rows below the pinned
// ones (the window's top rows, which are about to scroll away), then the
// pinned rows from the bottom up. The pinned rows are those above the
// highest window top the run has set, so that a status area above an echo
// window stays in view. Left-out rows are kept in the model only.
#pragma once

#include <vector>

namespace kolvex::screen {

struct RowMap {
  // By model row (index 0 unused): the terminal row that shows it, 0 if none.
  std::vector<int> terminalRowOf;
  // By terminal row (index 0 unused): the model row shown there, 0 if none.
  std::vector<int> modelRowOf;

  friend bool operator==(const RowMap&, const RowMap&) = default;
};

RowMap makeRowMap(int modelRows, int terminalRows, int pinnedRows);

// Where the terminal shows a model row; a left-out row goes to the shown row
// nearest above it (or below it, when none is above).
int nearestTerminalRow(const RowMap& map, int modelRow);

}  // namespace kolvex::screen
