// The forms the run's screen can take on standard output, chosen once at
// start: the terminal form draws the PC screen with control sequences, the
// display form writes it into a PC's display buffer, the plain form writes
// its texts as plain lines. A refused argument raises
// errors::IllegalFunctionCall and changes nothing; colours and the cursor's
// place are checked alike in every form. What the terminal and plain forms
// send stays buffered until flush or flushIfDue.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen_model.h"
#include "text/line_pieces.h"

namespace kolvex::screen {

class ScreenForm {
 public:
  virtual ~ScreenForm() = default;

  virtual void clear() = 0;
  void setColors(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
                 std::optional<std::int16_t> border = std::nullopt);
  virtual void printText(std::string_view text) = 0;
  virtual void endLine() = 0;
  // printText, then endLine.
  virtual void printLine(std::string_view text) = 0;
  // printLine of the text joined from the pieces. holdsLineBreaks false: no
  // piece holds a CR or LF.
  virtual void printLine(const LinePieces& pieces, bool holdsLineBreaks) = 0;
  virtual void setWindow(std::int16_t top, std::int16_t bottom) = 0;
  virtual void resetWindow() = 0;
  void moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column);

  // A failure report's text, past the printing rules: on a terminal where
  // the terminal's own cursor stands and as the terminal lays out plain
  // bytes, each character in the colours of the cell it lands on; anywhere
  // else the bytes unchanged. The model's cursor does not move with it.
  virtual void writeReportText(std::string_view text) = 0;
  // A line end of a failure report: the model's cursor follows it without
  // the window scrolling.
  virtual void followReportLineEnd();

  // Puts back what the shell expects of its terminal (cursor shown,
  // wrapping on, whole-screen scrolling, plain attributes) and flushes.
  virtual void handBack() = 0;
  // After handBack, for a job brought back: takes the terminal again and
  // repaints the whole screen.
  virtual void retake() = 0;

  // Sends everything buffered, now.
  virtual void flush() = 0;
  // Called after every operation: sends what is buffered once it is due.
  virtual void flushIfDue() = 0;

  // An operation that changes the screen has run.
  bool taken() const { return taken_; }

  ScreenModel model;

 protected:
  ScreenForm() = default;
  ScreenForm(const ScreenForm&) = default;
  ScreenForm(ScreenForm&&) = default;
  ScreenForm& operator=(const ScreenForm&) = default;
  ScreenForm& operator=(ScreenForm&&) = default;

  // Before the first operation that changes the screen.
  void take() {
    if (taken_) return;
    taken_ = true;
    firstChange();
  }
  virtual void firstChange() {}
  // After setColors changed the colours.
  virtual void colorsSet() {}

  // Whether bytes buffered for a terminal are due: a terminal shows what
  // changed within a fraction of a frame, yet a fast echo leaves in a few
  // large writes rather than one per line (which costs more than the whole
  // echo). Counts the time from the last due flush.
  bool flushDue(std::size_t buffered);

 private:
  bool taken_ = false;
  std::chrono::steady_clock::time_point lastDueFlush_;
};

// A text that does not fit in what is left of the row starts on the next.
bool needsLineEndFirst(int column, int width, std::size_t length);

[[noreturn]] void refuseArgument();

}  // namespace kolvex::screen
