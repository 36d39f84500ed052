#include "driver/fixed_texts.h"

#include <array>

#include "driver/statement_points.h"
#include "runtime/statement_check.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr std::string_view usageHeading = "KOLVEX v0.01, Copyright 2026 the KOLVEX project ";
// The prefix "KOLVEX v0.01, " takes 14 characters, the notice 33 and the closing blank 1, which
// makes 48. A change to either text that breaks this layout stops the build.
static_assert(usageHeading.size() == 48 && usageHeading.substr(14, 33) == makerNotice);

// The size must match the list: a larger number would add empty lines at the end without an error,
// a smaller one does not compile.
constexpr std::array<std::string_view, 20> usageLines = {
    "",
    usageHeading,
    "",
    "KOLVEX will remove unwanted columns from a FILES.BBS file.",
    "",
    "To use it, determine which column the description starts on, in most",
    "cases it will be column 31 or 32, but you'll need to check for sure",
    "then just enter the name of the file to process followed by the",
    "column number.  Like this;",
    "",
    "KOLVEX c:\\files\\accounting\\files.bbs 32",
    "",
    "Lines that have no character in column 1 are not altered by this",
    "program.  So make sure that any description lines have nothing in",
    "column one of the file.",
    "",
    "KOLVEX can be used for multiple files.bbs files located in the",
    "same directory by creating a batch file.  (see your DOS manual for",
    "info on creating batch files)",
    "",
};

// The message asks the reader to support "the author" and to send "him" a
// note: the project publishes no person's name and no postal address, so
// the lines that say where to write name the project.
constexpr std::array<std::string_view, 21> closingLines = {
    "",
    "",
    "",
    "Hope you found this program to be useful and helpful.",
    "If you would like to support the author of this program so that",
    "he will continue to write nice little utilities like this, ",
    "send him a note letting him know that you used this program.",
    "",
    "Just knowing that what you do is beneficial to others can make",
    "a big difference.",
    "",
    "Send FidoNet NetMail to the KOLVEX project or",
    "",
    "Snail Mail to:  the KOLVEX project",
    "                The KOLVEX project maintainers",
    "                (no postal address is published)",
    "",
    "",
    "",
    "",
    "",
};

// The check comes before each line, not once per table, and all lines of a table share one point,
// so a failure is reported at the same offset whichever line was due.
void printEach(std::span<const std::string_view> lines, StatementPoint point) {
  for (const std::string_view line : lines) {
    statementCheck(point);
    screen::printLine(line);
  }
}

}  // namespace

std::span<const std::string_view> usageText() {
  return usageLines;
}
std::span<const std::string_view> closingMessage() {
  return closingLines;
}

void printUsage() {
  printEach(usageLines, points::printUsageLine);
}
void printClosingMessage() {
  printEach(closingLines, points::printClosingLine);
}

}  // namespace kolvex
