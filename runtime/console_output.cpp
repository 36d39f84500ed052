#include "runtime/console_output.h"

#include <unistd.h>

#include <cerrno>

#include "screen/text_screen.h"

namespace kolvex {

void writeConsoleText(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void reportLineEnd() {
  writeConsoleText("\r\n");
  screen::followReportLineEnd();
}

}  // namespace kolvex
