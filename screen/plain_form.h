// The screen as plain lines, for an output that is not a terminal (a file,
// a pipe) or a terminal that takes no control sequences: the texts in the
// order the screen would show them, each line end as CR LF. The model keeps
// the window, the cursor and the colours, but nothing of them is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/plain_output.h"
#include "screen/screen_form.h"

namespace kolvex::screen {

class PlainForm final : public ScreenForm {
 public:
  // The console behind a redirected output, which clear still clears.
  using ConsoleClear = void (*)();

  // clearConsole: none where the output is the console itself or there is
  // no console. outputIsTerminal: the bytes go to a terminal after all.
  PlainForm(int outputFd, ConsoleClear clearConsole, bool outputIsTerminal = false);

  void clear() override;
  void printText(std::string_view text) override;
  void endLine() override;
  void printLine(std::string_view text) override;
  void printLine(const LinePieces& pieces, bool holdsLineBreaks) override;
  // The plain form has no window to set: nothing is checked or changed.
  void setWindow(std::int16_t top, std::int16_t bottom) override;
  void resetWindow() override;
  void writeReportText(std::string_view text) override;
  void followReportLineEnd() override;
  void handBack() override;
  void retake() override;
  void flush() override;
  // A file or a pipe gets the buffered bytes only when the buffer is full.
  void flushIfDue() override;

  PlainOutput output;

 private:
  void startText(std::size_t length);

  ConsoleClear clearConsole_;
};

}  // namespace kolvex::screen
