/*
 * Decides which model rows a shorter terminal shows and translates row numbers both ways.
 * makeRowMap marks the rows to drop, then numbers the remaining ones from the top, so shown rows
 * keep their order; nearestTerminalRow reads the finished map.
 */
#include "screen/row_map.h"

#include <algorithm>

namespace kolvex::screen {

RowMap makeRowMap(int modelRows, int terminalRows, int pinnedRows) {
  terminalRows = std::max(terminalRows, 1);
  // The last row can never be pinned, and modelRows must be at least 1.
  pinnedRows = std::clamp(pinnedRows, 0, modelRows - 1);
  std::vector<bool> shown(static_cast<std::size_t>(modelRows) + 1, true);
  int toLeaveOut = std::max(0, modelRows - terminalRows);
  const auto leaveOut = [&](int row) {
    if (toLeaveOut > 0) {
      shown[static_cast<std::size_t>(row)] = false;
      --toLeaveOut;
    }
  };
  leaveOut(modelRows);
  // With 25 model rows, 20 terminal rows and 3 pinned, row 25 goes first, then 4 to 7, so terminal
  // row 4 shows model row 8.
  for (int row = pinnedRows + 1; row < modelRows; ++row) leaveOut(row);
  for (int row = pinnedRows; row >= 1; --row) leaveOut(row);

  RowMap map;
  map.terminalRowOf.assign(static_cast<std::size_t>(modelRows) + 1, 0);
  map.modelRowOf.assign(static_cast<std::size_t>(terminalRows) + 1, 0);
  int terminalRow = 0;
  for (int row = 1; row <= modelRows; ++row) {
    if (!shown[static_cast<std::size_t>(row)]) continue;
    ++terminalRow;
    map.terminalRowOf[static_cast<std::size_t>(row)] = terminalRow;
    map.modelRowOf[static_cast<std::size_t>(terminalRow)] = row;
  }
  return map;
}

int nearestTerminalRow(const RowMap& map, int modelRow) {
  for (int row = modelRow; row >= 1; --row) {
    if (const int shownAt = map.terminalRowOf[static_cast<std::size_t>(row)]; shownAt != 0) {
      return shownAt;
    }
  }
  for (std::size_t row = static_cast<std::size_t>(modelRow) + 1; row < map.terminalRowOf.size();
       ++row) {
    if (map.terminalRowOf[row] != 0) return map.terminalRowOf[row];
  }
  return 1;
}

}  // namespace kolvex::screen
