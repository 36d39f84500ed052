/*
 * Passes report text to the screen layer, whose cursor then follows line ends.
 */
#include "runtime/console_output.h"

#include "screen/text_screen.h"

namespace kolvex {

void writeConsoleText(std::string_view text) {
  screen::writeReportText(text);
}

void reportLineEnd() {
  writeConsoleText("\r\n");
  screen::followReportLineEnd();
}

}  // namespace kolvex
