// The screen's texts as plain bytes, for an output that is not a terminal
// (a file, a pipe) or a terminal that takes no control sequences. Bytes are
// buffered in memory and leave in large writes.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "text/line_pieces.h"

namespace kolvex::screen {

// Bytes waiting for one large write. Every echoed line is appended here in
// a few pieces, so an append is one room check and a copy: no end mark, no
// check of where the bytes are kept.
class OutputBuffer {
 public:
  void append(const char* bytes, std::size_t count) {
    if (count == 0) return;
    if (count > room_ - size_) grow(count);
    std::memcpy(storage_.get() + size_, bytes, count);
    size_ += count;
  }
  OutputBuffer& operator+=(std::string_view bytes) {
    append(bytes.data(), bytes.size());
    return *this;
  }
  // Room for count more bytes, taken at once; the caller fills it.
  char* extend(std::size_t count) {
    if (count > room_ - size_) grow(count);
    char* const at = storage_.get() + size_;
    size_ += count;
    return at;
  }
  std::string_view view() const { return {storage_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  void grow(std::size_t count);

  std::unique_ptr<char[]> storage_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

struct PlainOutput {
  int fd = -1;  // below 0 the bytes stay in pending
  OutputBuffer pending;
  // The output column, counted for the fit rule in place of the cursor's.
  int column = 1;
  // The bytes go to a terminal after all (one that takes no control
  // sequences): a byte it would act on leaves as its glyph instead.
  bool toTerminal = false;
};

// Each byte as it is, but a 10 or a 13 as the pair 13, 10; towards a
// terminal, codes other than 7, 9, 10 and 13 below 32, and 127 to 255, as
// their code page 437 glyphs in UTF-8.
void writePlainText(PlainOutput& output, std::string_view text);
void writePlainLineEnd(PlainOutput& output);
// The text, then a line end.
void writePlainLine(PlainOutput& output, std::string_view text);
// The pieces' bytes one after the other, then a line end, for a line known
// to hold nothing that would leave as something else: no CR or LF, and not
// towards a terminal.
void writeUntranslatedLine(PlainOutput& output, LinePieces pieces);
// Sends everything buffered, now.
void flush(PlainOutput& output);

}  // namespace kolvex::screen
