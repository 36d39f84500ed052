/*
 * Works out the expected output independently of the program and searches the emulated screen by
 * row.
 */
#include "run_checks.h"

#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kolvex::testing {

namespace fs = std::filesystem;

std::string trimmedList(std::string_view list, int descColumn) {
  std::string trimmed;
  trimmed.reserve(list.size());
  // Columns count from 1: column 32 is offset 31.
  const auto descStart = static_cast<std::size_t>(descColumn - 1);
  while (!list.empty()) {
    const std::size_t end = list.find("\r\n");
    const std::string_view line = list.substr(0, end);
    // A last line without CR LF is taken whole and still gets one below.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 2);
    if (!line.empty() && line.front() == ' ') {
      trimmed += line;
    } else {
      // Short lines are not padded: "A.ZIP" becomes "A.ZIP" and two blanks, and an empty line
      // becomes two blanks.
      trimmed += line.substr(0, 12);
      trimmed += "  ";
      // substr throws when its start lies past the end, hence the check.
      if (descStart < line.size()) trimmed += line.substr(descStart);
    }
    trimmed += "\r\n";
  }
  return trimmed;
}

std::string kolvexBinary() {
  const char* path = std::getenv("KOLVEX_BINARY");
  return path != nullptr ? path : KOLVEX_BUILT_BINARY;
}

std::string rightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int rowStartingWith(const VirtualTerminal& terminal, std::string_view text) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    if (terminal.cellText(row).rfind(text, 0) == 0) return row;
  }
  return 0;
}

}  // namespace kolvex::testing
