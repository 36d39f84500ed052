// Plain-line form of the console layer, used until the terminal model lands.
#include "screen/text_screen.h"

#include <unistd.h>

#include <string>

namespace kolvex::screen {
namespace {

std::string pendingOutput;

void sendPending() {
  std::string_view rest = pendingOutput;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  pendingOutput.clear();
}

}  // namespace

void start() {}
void clear() {}
void setColors(std::optional<std::int16_t>, std::optional<std::int16_t>,
               std::optional<std::int16_t>) {}

void printText(std::string_view text) {
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      pendingOutput += "\r\n";
    } else {
      pendingOutput += c;
    }
  }
  if (pendingOutput.size() >= 65536) sendPending();
}

void endLine() { printText("\r\n"); }

void printLine(std::string_view text) {
  printText(text);
  endLine();
}

void setWindow(std::int16_t, std::int16_t) {}
void resetWindow() {}
void moveCursor(std::optional<std::int16_t>, std::optional<std::int16_t>) {}
void pause(std::int32_t) { sendPending(); }
void finish() { sendPending(); }

std::string numberText(std::int16_t value) {
  const int wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

void flushOutput() { sendPending(); }
void followReportLineEnd() {}
void interruptPause() {}
void releaseTerminal() {}
void retakeTerminal() {}
bool outputRedirected() { return ::isatty(STDOUT_FILENO) == 0; }

}  // namespace kolvex::screen
