#include "runtime/start_up.h"

#include <utility>

#include "driver/run_driver.h"
#include "driver/command_tail.h"
#include "runtime/run_report.h"
#include "screen/text_screen.h"

namespace kolvex {

void startUp(std::string commandTail) {
  setPlatformCommandTail(std::move(commandTail));
  screen::start();
  setRunErrorHandler(reportRunError);
  runDriver();
}

}  // namespace kolvex
