// The screen on a terminal that takes control sequences: the printing rules
// decide, then the writer tells the terminal what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/printing_form.h"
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

class TerminalForm final : public PrintingForm {
 public:
  TerminalForm() = default;
  // The model is 25 rows or the terminal's own row count when it has more,
  // 80 columns or the terminal's own when it has more, 255 at most.
  explicit TerminalForm(const TerminalStart& start);

  void writeReportText(std::string_view text) override;
  void handBack() override;
  void retake() override;
  void flush() override;
  void flushIfDue() override;

  TerminalWriter writer;

 private:
  void showCells(int row, int firstColumn, int lastColumn) override;
  void showAsciiCells(int row, int firstColumn, std::string_view text,
                      std::uint8_t attribute) override;
  void showScrollUp(int top, int bottom) override;
  void showBlankRows(int top, int bottom) override;
  void ringBell() override;
  void takeShow() override;
  void windowSet(int top) override;
};

}  // namespace kolvex::screen
