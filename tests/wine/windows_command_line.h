// The command line that starts a program with the arguments from first on,
// each quoted so that the C run time splits the line into them again.
#pragma once

#include <string>
#include <string_view>

namespace kolvex::testing {

inline void appendQuoted(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

inline std::wstring commandLineOf(int argc, wchar_t** argv, int first) {
  std::wstring line;
  for (int at = first; at < argc; ++at) {
    if (at > first) line += L' ';
    appendQuoted(line, argv[at]);
  }
  return line;
}

}  // namespace kolvex::testing
