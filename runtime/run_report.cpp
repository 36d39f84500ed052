#include "runtime/run_report.h"

#include <unistd.h>

#include <string_view>

#include "files/line_files.h"
#include "runtime/end_program.h"
#include "runtime/message_catalogue.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

void writeConsoleText(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written <= 0) return;  // a failing report output is not noticed
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void reportRunError(RunError error) {
  setExitStatus(255);
  screen::flushOutput();
  writeConsoleText("\r\n");
  writeConsoleText(messageText(error));
  writeConsoleText("\r\n");
  closeAllFiles();
  endProgram();
}

}  // namespace kolvex
