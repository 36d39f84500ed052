#include "host/cursor_report.h"

namespace kolvex::screen {
namespace {

// No terminal has this many rows or columns; a longer run of digits is no
// report but keys that only look like one.
constexpr int largestField = 100000;

// "row ; column R" from position on; its length, or 0.
std::size_t reportBodyLength(std::string_view bytes, std::size_t position, CursorPosition& found) {
  int fields[2] = {0, 0};
  int field = 0;
  bool digits = false;
  for (std::size_t i = position; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      fields[field] = fields[field] * 10 + (c - '0');
      if (fields[field] > largestField) return 0;
      digits = true;
    } else if (c == ';' && field == 0 && digits) {
      field = 1;
      digits = false;
    } else if (c == 'R' && field == 1 && digits && fields[0] > 0 && fields[1] > 0) {
      found = CursorPosition{fields[0], fields[1]};
      return i + 1 - position;
    } else {
      return 0;
    }
  }
  return 0;
}

}  // namespace

std::optional<FoundCursorReport> findCursorReport(std::string_view bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string_view::npos;
       start = bytes.find("\x1b[", start + 1)) {
    CursorPosition position;
    const std::size_t body = reportBodyLength(bytes, start + 2, position);
    if (body != 0) return FoundCursorReport{position, start, body + 2};
  }
  return std::nullopt;
}

}  // namespace kolvex::screen
