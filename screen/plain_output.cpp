#include "screen/plain_output.h"

#include "screen/cp437_glyphs.h"
#include "screen/fd_output.h"

namespace kolvex::screen {
namespace {

constexpr std::size_t heldBytes = std::size_t{64} * 1024;

bool actsOnTerminal(unsigned char code) {
  return (code < 32 && code != 7 && code != 9) || code >= 127;
}

void flushWhenFull(PlainOutput& output) {
  if (output.pending.size() >= heldBytes) flushPlain(output);
}

}  // namespace

void writePlainText(PlainOutput& output, std::string_view text) {
  for (const char byte : text) {
    if (byte == '\n' || byte == '\r') {
      output.pending += "\r\n";
      output.column = 1;
    } else {
      const auto code = static_cast<unsigned char>(byte);
      if (output.toTerminal && actsOnTerminal(code)) {
        output.pending += glyphUtf8(code);
      } else {
        output.pending += byte;
      }
      ++output.column;
    }
  }
  flushWhenFull(output);
}

void writePlainLineEnd(PlainOutput& output) {
  output.pending += "\r\n";
  output.column = 1;
  flushWhenFull(output);
}

void flushPlain(PlainOutput& output) {
  if (output.fd < 0 || output.pending.empty()) return;
  sendAll(output.fd, output.pending);
  output.pending.clear();
}

}  // namespace kolvex::screen
