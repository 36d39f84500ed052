// The run frame: every way the program ends goes through it, after the
// driver's last statement, after a failure, after the break key and on a
// request to terminate. It reports what there is to report, closes the
// files once, gives back what start-up took over and ends with the status,
// so the lines written reach the disk and the terminal is left as it was
// found whichever way a run ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace kolvex {

// Start-up's first step: from here on a raised failure is reported and
// ends the program, in the short form until enterRunning.
void takeOverFailures();

// Just before the driver's first statement: failures take the form with a
// location from here on, and a report asks for a key unless standard input
// is not the console.
void enterRunning(bool inputRedirected);

// Writes the text to standard output past the screen layer's printing
// rules, where the screen's cursor stands. Failures of this output are not
// noticed: there is nowhere left to tell.
void writeConsoleText(std::string_view text);

// The status a run without a report ends with; a reported failure sets 255.
void setExitStatus(std::uint8_t status);

// The closing sequence's close: a failure while closing is reported as
// any other and the program ends after the last file is closed.
void closeFiles();

// "*Break*" at the cursor, then the end; the statement check calls it.
[[noreturn]] void reportBreak();

// Ctrl+Z: the terminal is handed back while the job is stopped. Returns
// once the job is continued, with the screen drawn again.
void stopForJobControl();

// Closes all files, shows the key prompt where a report asks for it, hands
// the terminal and every taken-over signal back and ends the process.
[[noreturn]] void endProgram();

}  // namespace kolvex
