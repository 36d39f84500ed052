// The terminal's answer to "where is the cursor": ESC [ row ; column R. It
// comes in among the keys the user types, so it is looked for in whatever
// was read, wherever it stands.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kolvex::screen {

struct CursorPosition {
  int row = 1;
  int column = 1;
};

struct FoundCursorReport {
  CursorPosition position;
  std::size_t start = 0;
  std::size_t length = 0;
};

// The first complete report in bytes; rows and columns count from 1.
std::optional<FoundCursorReport> findCursorReport(std::string_view bytes);

}  // namespace kolvex::screen
