// A PC text display in memory for the display form: its cells, its cursor
// and shape, its border, and DOS's console output, which writes plain
// characters at the cursor as the BIOS teletype does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/video_display.h"

namespace kolvex::testing {

class FakeDisplay final : public screen::VideoDisplay {
 public:
  // A display of that size in text mode, every cell a blank in light grey
  // on black, the cursor at (cursorRow, cursorColumn).
  FakeDisplay(int rows, int columns, int cursorRow, int cursorColumn);

  screen::DisplayStart start() override { return found; }
  void switchToTextMode() override;
  void readRow(int row, std::span<screen::ScreenCell> cells) override;
  void writeCells(int row, int firstColumn, std::span<const screen::ScreenCell> cells) override;
  void scrollUp(int top, int bottom, screen::ScreenCell fill) override;
  void fillRows(int top, int bottom, screen::ScreenCell fill) override;
  screen::CursorPosition cursor() override { return {cursorRow, cursorColumn}; }
  void placeCursor(int row, int column) override;
  void hideCursor() override { cursorShown = false; }
  void showCursor() override { cursorShown = true; }
  void setBorder(int color) override { border = color; }
  void ringBell() override { ++bells; }
  void writeConsoleText(std::string_view text) override;

  screen::ScreenCell& cell(int row, int column);
  // The row's characters, trailing blanks cut.
  std::string rowText(int row);
  // Writes the text from column 1 of the row, in light grey on black.
  void putText(int row, std::string_view text);

  screen::DisplayStart found;
  std::vector<screen::ScreenCell> cells;
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorShown = true;
  int border = -1;  // -1: never set
  int bells = 0;
  int modeSwitches = 0;

 private:
  void teletypeLineFeed();
};

}  // namespace kolvex::testing
