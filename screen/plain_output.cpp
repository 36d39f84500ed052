#include "screen/plain_output.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/fd_output.h"
#include "screen/cp437_glyphs.h"
#include "text/line_pieces.h"

namespace kolvex::screen {
namespace {

constexpr std::string_view lineEnd = "\r\n";

bool actsOnTerminal(unsigned char code) {
  return (code < 32 && code != 7 && code != 9) || code >= 127;
}

// What waits leaves before bytes that would take the buffer past its
// batch, and only then (or at a flush), so that the buffer never grows
// beyond its first size: on DOS a larger block next to the old one is more
// than the heap can give.
void makeRoom(PlainOutput& output, std::size_t count) {
  if (output.fd >= 0 && output.pending.size() + count > outputBatchBytes()) flush(output);
}

// Bytes too many for one batch leave in writes of their own, after what
// waits: copying a long line into the buffer first would need room for it
// twice.
bool sentPast(PlainOutput& output, std::string_view bytes) {
  if (output.fd < 0 || bytes.size() < outputBatchBytes()) return false;
  flush(output);
  sendAll(output.fd, bytes);
  return true;
}

void appendBytes(PlainOutput& output, std::string_view bytes) {
  if (sentPast(output, bytes)) return;
  makeRoom(output, bytes.size());
  output.pending += bytes;
}

// Whether some byte of text leaves as something other than itself.
bool needsTranslation(const PlainOutput& output, std::string_view text) {
  if (output.toTerminal) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return actsOnTerminal(static_cast<unsigned char>(c)); });
  }
  return std::memchr(text.data(), '\n', text.size()) != nullptr ||
         std::memchr(text.data(), '\r', text.size()) != nullptr;
}

}  // namespace

void OutputBuffer::grow(std::size_t count) {
  const std::size_t wanted = std::max({size_ + count, 2 * room_, outputBatchBytes() + 1024});
  std::unique_ptr<char[]> larger(new char[wanted]);
  if (size_ > 0) std::memcpy(larger.get(), storage_.get(), size_);
  storage_ = std::move(larger);
  room_ = wanted;
}

void writePlainText(PlainOutput& output, std::string_view text) {
  // Runs of ordinary bytes are copied whole: this sees every echoed byte.
  while (!text.empty()) {
    std::size_t run = 0;
    if (output.toTerminal) {
      while (run < text.size() && !actsOnTerminal(static_cast<unsigned char>(text[run]))) ++run;
    } else {
      const void* lineFeed = std::memchr(text.data(), '\n', text.size());
      run = lineFeed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data())
                : text.size();
      const void* carriageReturn = std::memchr(text.data(), '\r', run);
      if (carriageReturn != nullptr) {
        run = static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - text.data());
      }
    }
    appendBytes(output, text.substr(0, run));
    output.column += static_cast<int>(run);
    if (run == text.size()) break;
    const char byte = text[run];
    if (byte == '\n' || byte == '\r') {
      appendBytes(output, lineEnd);
      output.column = 1;
    } else {
      appendBytes(output, glyphUtf8(static_cast<unsigned char>(byte)));
      ++output.column;
    }
    text.remove_prefix(run + 1);
  }
}

void writePlainLineEnd(PlainOutput& output) {
  appendBytes(output, lineEnd);
  output.column = 1;
}

void writePlainLine(PlainOutput& output, std::string_view text) {
  if (needsTranslation(output, text)) {
    writePlainText(output, text);
    writePlainLineEnd(output);
    return;
  }
  // Most echoed lines: their own bytes and the line end, in one go.
  appendBytes(output, text);
  appendBytes(output, lineEnd);
  output.column = 1;
}

void writeUntranslatedLine(PlainOutput& output, LinePieces pieces) {
  const std::size_t textLength = pieces.length();
  if (output.fd >= 0 && textLength >= outputBatchBytes()) {
    flush(output);
    for (const std::string_view piece : pieces) sendAll(output.fd, piece);
    output.pending += lineEnd;
    output.column = 1;
    return;
  }
  makeRoom(output, textLength + lineEnd.size());
  copyPiecesAndLineEnd(pieces, output.pending.extend(textLength + lineEnd.size()));
  output.column = 1;
}

void flush(PlainOutput& output) {
  if (output.fd < 0 || output.pending.empty()) return;
  sendAll(output.fd, output.pending.view());
  output.pending.clear();
}

}  // namespace kolvex::screen
