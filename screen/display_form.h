// The screen on the PC's own text display: the printing rules decide, and
// every change goes straight into the display's cells, so the display is
// the model's screen cell for cell. A failure report's text goes out through
// the operating system's console output, which writes it at the display's
// cursor in the colours of the cells it lands on; the model takes those
// cells back from the display afterwards.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/video_display.h"
#include "screen/printing_form.h"

namespace kolvex::screen {

class DisplayForm final : public PrintingForm {
 public:
  DisplayForm() = default;
  // The model is the display's own rows and columns and holds what the
  // display shows at start.
  explicit DisplayForm(VideoDisplay& display);

  void writeReportText(std::string_view text) override;
  void handBack() override;
  void retake() override;
  // Nothing waits: every change is on the display when it returns.
  void flush() override {}
  void flushIfDue() override {}

 private:
  void showCells(int row, int firstColumn, int lastColumn) override;
  void showAsciiCells(int row, int firstColumn, std::string_view text,
                      std::uint8_t attribute) override;
  void showScrollUp(int top, int bottom) override;
  void showBlankRows(int top, int bottom) override;
  void ringBell() override;
  void takeShow() override;
  void colorsSet() override;
  void readDisplay();

  VideoDisplay* display_ = nullptr;
  bool switchesMode_ = false;
  bool hasBorderRegister_ = false;
  bool egaMonochrome_ = false;
  // Report text went out last: the display's cursor stands where it ended,
  // which the model's cursor does not follow.
  bool reportTextLast_ = false;
  bool cursorHidden_ = false;
};

}  // namespace kolvex::screen
