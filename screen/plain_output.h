// The screen's texts as plain bytes, for an output that is not a terminal
// (a file, a pipe) or a terminal that takes no control sequences. Bytes are
// held in memory and leave in large writes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kolvex::screen {

struct PlainOutput {
  int fd = -1;  // below 0 the bytes stay in pending
  std::string pending;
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
void writeUntranslatedLine(PlainOutput& output, std::span<const std::string_view> pieces);
void flushPlain(PlainOutput& output);

}  // namespace kolvex::screen
