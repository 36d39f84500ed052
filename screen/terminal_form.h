// The screen on a terminal that takes control sequences: the model decides
// (wrapping, control codes, the window), then the writer tells the terminal
// what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "screen/screen_form.h"
#include "screen/terminal_writer.h"

namespace kolvex::screen {

struct TerminalStart {
  int outputFd = -1;
  int terminalRows = 25;
  int terminalColumns = 80;
  int cursorRow = 0;  // 0: the terminal did not say
  int cursorColumn = 0;
  ColorMode colorMode = ColorMode::Palette16;
  bool backgroundErase = true;
};

class TerminalForm final : public ScreenForm {
 public:
  TerminalForm() = default;
  // The model is 25 rows or the terminal's own row count when it has more,
  // 80 columns or the terminal's own when it has more, 255 at most.
  explicit TerminalForm(const TerminalStart& start);

  void clear() override;
  void printText(std::string_view text) override;
  void endLine() override;
  void printLine(std::string_view text) override;
  void printLine(std::span<const std::string_view> pieces, bool holdsLineBreaks) override;
  void setWindow(std::int16_t top, std::int16_t bottom) override;
  void resetWindow() override;
  void writeReportText(std::string_view text) override;
  void handBack() override;
  void retake() override;
  void flush() override;
  void flushIfDue() override;

  TerminalWriter writer;

 private:
  // The glyphs printed since the last control or line end, all in one row.
  struct GlyphRun {
    bool active = false;
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
  };

  void firstChange() override;
  void showRun(GlyphRun& run);
  void lineEnd();
  void blankShown(int top, int bottom, std::uint8_t attribute);
  void clearWindowAndLastRow();
  void putGlyph(GlyphRun& run, std::uint8_t code);
  void actOnControl(GlyphRun& run, std::uint8_t code);

  // The terminal's cursor stood on the last row, below the window: the
  // cursor starts on the window's bottom row, which the first change frees
  // by scrolling the window up.
  bool startScrollPending_ = false;
  // The terminal told nothing of its cursor: its screen is cleared at the
  // first change and the cursor starts at row 1, column 1.
  bool clearAtFirstChange_ = false;
};

}  // namespace kolvex::screen
