// The PC screen's own rules for every form that shows the screen model:
// where a glyph lands, when a line wraps or scrolls, what the controls do,
// the text window and the start-up window. The model alone decides; a form
// built on this one only shows what changed, through the show operations,
// so a terminal and the PC display follow the same rules by construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/screen_form.h"

namespace kolvex::screen {

class PrintingForm : public ScreenForm {
 public:
  void clear() override;
  void printText(std::string_view text) override;
  void endLine() override;
  void printLine(std::string_view text) override;
  void printLine(const LinePieces& pieces, bool holdsLineBreaks) override;
  void setWindow(std::int16_t top, std::int16_t bottom) override;
  void resetWindow() override;

 protected:
  PrintingForm() = default;

  // A model of that size, its cursor where the console's stood (0: not
  // known, the screen is cleared at the first change and the cursor starts
  // at row 1, column 1). A cursor on the last row starts on the row above
  // it, which the first change frees by scrolling the start-up window.
  void startModel(int columns, int rows, int cursorRow, int cursorColumn);

  // What changed, for the form to show; the model already holds it.
  // Cells first..last of a row.
  virtual void showCells(int row, int firstColumn, int lastColumn) = 0;
  // The same for cells that hold the bytes of text, all printable ASCII,
  // in one attribute.
  virtual void showAsciiCells(int row, int firstColumn, std::string_view text,
                              std::uint8_t attribute) = 0;
  // Rows top + 1 to bottom moved up one row; row bottom is blank.
  virtual void showScrollUp(int top, int bottom) = 0;
  // Rows top to bottom are blank.
  virtual void showBlankRows(int top, int bottom) = 0;
  virtual void ringBell() = 0;
  // Before the start's own changes at the first change: the form takes its
  // output over (the cursor hidden, among others).
  virtual void takeShow() = 0;
  // A window now starts at that row.
  virtual void windowSet(int /*top*/) {}

 private:
  void startText(std::size_t length);

  // The glyphs printed since the last control or line end, all in one row.
  struct GlyphRun {
    bool active = false;
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
  };

  void firstChange() final;
  // printText past its fit rule.
  void printRest(std::string_view text);
  void showRun(GlyphRun& run);
  void lineEnd();
  void blankShown(int top, int bottom, std::uint8_t attribute);
  void clearWindowAndLastRow();
  void putGlyph(GlyphRun& run, std::uint8_t code);
  void actOnControl(GlyphRun& run, std::uint8_t code);

  bool startScrollPending_ = false;
  bool clearAtFirstChange_ = false;
};

}  // namespace kolvex::screen
