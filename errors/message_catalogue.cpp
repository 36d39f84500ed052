/*
 * Holds a fixed table of message texts and looks them up by message class and number together.
 * findMessage walks the table and answers a miss with an empty optional, while messageText
 * replaces a miss with the text of run-time error 255. The table is constexpr, so a lookup needs
 * no set-up and leaves no state behind. The views handed out point at string literals, which last
 * as long as the program.
 */
#include "errors/message_catalogue.h"

#include <array>

namespace kolvex {
namespace {

struct CatalogueEntry {
  MessageClass messageClass;
  // Not a key by itself: 6 is "Overflow" as a run-time error, "STOP" as a fatal error and the
  // random-number seed text as a report label.
  std::uint8_t number;
  // Kept with its own spacing and line breaks: " in " and " of " bring their blanks along. The
  // start-up texts 4 and 255 end without CR LF, the other start-up texts with it.
  std::string_view text;
};

using enum MessageClass;

// The element type and the size are deduced from the entries, so there is no count to update when
// one is added. Each pair of class and number stands here once; a second entry for a pair would
// never be found, since the search stops at the first match. Gaps in the numbers are allowed. The
// entry for run-time error 255 has to stay, because messageText dereferences its lookup without
// testing it.
constexpr std::array messageCatalogue = {
    CatalogueEntry{RunTimeError, 2, "Syntax error"},
    CatalogueEntry{RunTimeError, 3, "RETURN without GOSUB"},
    CatalogueEntry{RunTimeError, 4, "Out of DATA"},
    CatalogueEntry{RunTimeError, 5, "Illegal function call"},
    CatalogueEntry{RunTimeError, 6, "Overflow"},
    CatalogueEntry{RunTimeError, 7, "Out of memory"},
    CatalogueEntry{RunTimeError, 9, "Subscript out of range"},
    CatalogueEntry{RunTimeError, 10, "Duplicate definition"},
    CatalogueEntry{RunTimeError, 11, "Division by zero"},
    CatalogueEntry{RunTimeError, 13, "Type mismatch"},
    CatalogueEntry{RunTimeError, 14, "Out of string space"},
    CatalogueEntry{RunTimeError, 16, "String formula too complex"},
    CatalogueEntry{RunTimeError, 19, "No RESUME"},
    CatalogueEntry{RunTimeError, 20, "RESUME without error"},
    CatalogueEntry{RunTimeError, 24, "Device timeout"},
    CatalogueEntry{RunTimeError, 25, "Device fault"},
    CatalogueEntry{RunTimeError, 27, "Out of paper"},
    CatalogueEntry{RunTimeError, 40, "Variable required"},
    CatalogueEntry{RunTimeError, 50, "FIELD overflow"},
    CatalogueEntry{RunTimeError, 51, "Internal error"},
    CatalogueEntry{RunTimeError, 52, "Bad file name or number"},
    CatalogueEntry{RunTimeError, 53, "File not found"},
    CatalogueEntry{RunTimeError, 54, "Bad file mode"},
    CatalogueEntry{RunTimeError, 55, "File already open"},
    CatalogueEntry{RunTimeError, 56, "FIELD statement active"},
    CatalogueEntry{RunTimeError, 57, "Device I/O error"},
    CatalogueEntry{RunTimeError, 58, "File already exists"},
    CatalogueEntry{RunTimeError, 59, "Bad record length"},
    CatalogueEntry{RunTimeError, 61, "Disk full"},
    CatalogueEntry{RunTimeError, 62, "Input past end of file"},
    CatalogueEntry{RunTimeError, 63, "Bad record number"},
    CatalogueEntry{RunTimeError, 64, "Bad file name"},
    CatalogueEntry{RunTimeError, 67, "Too many files"},
    CatalogueEntry{RunTimeError, 68, "Device unavailable"},
    CatalogueEntry{RunTimeError, 69, "Communication-buffer overflow"},
    CatalogueEntry{RunTimeError, 70, "Permission denied"},
    CatalogueEntry{RunTimeError, 71, "Disk not ready"},
    CatalogueEntry{RunTimeError, 72, "Disk-media error"},
    CatalogueEntry{RunTimeError, 73, "Feature unavailable"},
    CatalogueEntry{RunTimeError, 74, "Rename across disks"},
    CatalogueEntry{RunTimeError, 75, "Path/File access error"},
    CatalogueEntry{RunTimeError, 76, "Path not found"},
    CatalogueEntry{RunTimeError, 80, "Feature removed"},
    CatalogueEntry{RunTimeError, 255, "Unprintable error"},

    CatalogueEntry{ReportLabel, 0, "Redo from start"},
    CatalogueEntry{ReportLabel, 1, "Bytes free"},
    CatalogueEntry{ReportLabel, 6, "Random-number seed (-32768 to 32767)"},
    CatalogueEntry{ReportLabel, 7, "Hit any key to return to system"},
    CatalogueEntry{ReportLabel, 8, " in "},
    CatalogueEntry{ReportLabel, 9, " of "},
    CatalogueEntry{ReportLabel, 10, "line "},
    CatalogueEntry{ReportLabel, 11, "module "},
    CatalogueEntry{ReportLabel, 12, " at address "},
    CatalogueEntry{ReportLabel, 13, "*Break*"},

    CatalogueEntry{FatalError, 0, "String space corrupt"},
    CatalogueEntry{FatalError, 6, "STOP"},
    CatalogueEntry{FatalError, 7, "Out of stack space"},
    CatalogueEntry{NoLineFatal, 0, "No line number in "},
    CatalogueEntry{SystemFatal, 1, "Error during run-time initialization"},
    CatalogueEntry{SystemFatal, 2, "Out of memory"},
    CatalogueEntry{SystemFatal, 3, "DOS memory-arena error"},
    CatalogueEntry{SystemFatal, 4, "Far heap corrupt"},

    CatalogueEntry{StartUpReport, 0, "R6000\r\n- stack overflow\r\n"},
    CatalogueEntry{StartUpReport, 2, "R6002\r\n- floating point not loaded\r\n"},
    CatalogueEntry{StartUpReport, 3, "R6003\r\n- integer divide by 0\r\n"},
    CatalogueEntry{StartUpReport, 4, "R6004\r\n- DOS 3.10 or later required"},
    CatalogueEntry{StartUpReport, 8, "R6008\r\n- not enough space for arguments\r\n"},
    CatalogueEntry{StartUpReport, 9, "R6009\r\n- not enough space for environment\r\n"},
    CatalogueEntry{StartUpReport, 12, "R6012\r\n- illegal near pointer use\r\n"},
    CatalogueEntry{StartUpReport, 13, "R6013\r\n- illegal far pointer use\r\n"},
    CatalogueEntry{StartUpReport, 14, "R6014\r\n- control-BREAK encountered\r\n"},
    CatalogueEntry{StartUpReport, 15, "R6015\r\n- unexpected interrupt\r\n"},
    CatalogueEntry{StartUpReport, 255, "\r\nrun-time error "},
};

}  // namespace

std::optional<std::string_view> findMessage(MessageClass messageClass, std::uint8_t number) {
  for (const CatalogueEntry& entry : messageCatalogue) {
    // Both parts must match: a search for FatalError 7 passes over "Out of memory" and the key
    // prompt, which are also numbered 7, and ends at "Out of stack space".
    if (entry.messageClass == messageClass && entry.number == number) return entry.text;
  }
  return std::nullopt;
}

// The fallback is looked up as a run-time error whatever the class of the error passed in.
// Run-time error 8, for example, has no entry and gives "Unprintable error". The argument of
// value_or is evaluated before the call, so entry 255 is searched for even when the first lookup
// succeeds.
std::string_view messageText(RunError error) {
  return findMessage(error.messageClass, error.number)
      .value_or(*findMessage(MessageClass::RunTimeError, errors::UnprintableError));
}

}  // namespace kolvex
