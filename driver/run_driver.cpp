#include "driver/run_driver.h"

#include <cstdint>
#include <string>

#include "driver/command_tail.h"
#include "driver/fixed_texts.h"
#include "driver/statement_points.h"
#include "driver/status_screen.h"
#include "driver/trim_request.h"
#include "driver/trimming_pass.h"
#include "runtime/run_frame.h"
#include "runtime/statement_check.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {
// The usual status of a command line that could not be used.
constexpr std::uint8_t usageErrorStatus = 2;
}  // namespace

void runDriver() {
  statementCheck(points::readTail);
  const std::string& tail = readCommandTail();
  statementCheck(points::dispatch);
  if (isHelpRequest(tail)) {
    printUsage();
    // Only a help word asked for the text. Any other tail that gets it could
    // not be used (a list without its column), and must not pass for a
    // finished run, or `kolvex LIST && mv ...` would put an old result in
    // place of the list.
    if (!isHelpWord(tail)) setExitStatus(usageErrorStatus);
    statementCheck(points::endAfterUsage);
    endProgram();
  }
  statementCheck(points::clearScreen);
  screen::clear();
  // Any failure while the names are derived is reported on the cleared screen.
  const TrimRequest request = parseTrimRequest(tail);
  showStatusScreen(request);
  runTrimmingPass(request);
  closingSequence();
}

}  // namespace kolvex
