#include "driver/run_driver.h"

#include <string>

#include "driver/command_tail.h"
#include "driver/fixed_texts.h"
#include "driver/statement_points.h"
#include "driver/status_screen.h"
#include "driver/trim_request.h"
#include "driver/trimming_pass.h"
#include "runtime/end_program.h"
#include "runtime/statement_check.h"
#include "screen/text_screen.h"

namespace kolvex {

void runDriver() {
  statementCheck(points::readTail);
  const std::string& tail = readCommandTail();
  statementCheck(points::dispatch);
  if (isHelpRequest(tail)) {
    printUsage();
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
