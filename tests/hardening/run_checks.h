// What every hardening test looks at after a run: the files left behind,
// the terminal's settings as read from outside, the rows of the screen, and
// whether the program waits for the key of its prompt.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/file_bytes.h"
#include "support/process_probes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr std::string_view keyPrompt = "Hit any key to return to system";
inline constexpr std::string_view closingMessageLine =
    "Hope you found this program to be useful and helpful.";

// The program's answer to a list of CR LF lines: an entry line becomes its
// first 12 characters, two blanks and the rest from descColumn on; a line
// that begins with a blank stays as it is.
std::string trimmedList(std::string_view list, int descColumn);

// The built program, or the one KOLVEX_BINARY names.
std::string kolvexBinary();

std::string rightTrimmed(std::string text);
// The first row whose text starts with text, or 0.
int rowStartingWith(const VirtualTerminal& terminal, std::string_view text);

}  // namespace kolvex::testing
