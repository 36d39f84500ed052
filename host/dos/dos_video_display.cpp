// The display buffer takes every cell write, scroll and blank directly: one
// pass over the cells instead of a BIOS call for each, the same cells on
// every adapter. The BIOS is asked for the geometry and does the cursor,
// the border and the mode, which differ from adapter to adapter.
#include "host/dos/dos_video_display.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/dos/bios_calls.h"
#include "host/dos/bios_data_area.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_interrupts.h"
#include "host/dos/dos_processor.h"
#include "host/fd_output.h"

namespace kolvex::screen {
namespace {

using dos::FarAddress;

static_assert(sizeof(ScreenCell) == 2, "a model cell is laid out as a display buffer cell");

namespace bios_data = dos::bios_data;

constexpr std::uint16_t colorBuffer = 0xB800;
constexpr std::uint16_t monochromeBuffer = 0xB000;
constexpr std::uint8_t monochromeTextMode = 7;
// The cursor's start and end scan lines: the bit that hides it, and the
// underline of each kind of adapter.
constexpr std::uint16_t hiddenCursor = 0x2000;
constexpr std::uint16_t colorUnderline = 0x0607;
constexpr std::uint16_t monochromeUnderline = 0x0B0C;

bool isTextMode(std::uint8_t mode) {
  return mode <= 3 || mode == monochromeTextMode;
}

std::uint16_t cellWord(ScreenCell cell) {
  return static_cast<std::uint16_t>(cell.attribute << 8 | cell.code);
}

class BiosTextDisplay final : public VideoDisplay {
 public:
  DisplayStart start() override {
    if (looked_) return start_;
    looked_ = true;
    const dos::VideoMode found = dos::videoMode();
    // The mode number's top bit only says the switch kept the buffer.
    const std::uint8_t mode = found.mode & 0x7F;
    page_ = found.page;
    // The controller's port tells a monochrome adapter by its low byte.
    const bool monochrome =
        mode == monochromeTextMode || dos::low(bios_data::controllerPort.read()) == 0xB4;
    segment_ = monochrome ? monochromeBuffer : colorBuffer;
    const bool egaOrLater = dos::hasEgaOrLater();
    start_.hasBorderRegister = !egaOrLater;
    start_.egaMonochrome = egaOrLater && monochrome;
    // A CGA's colour display shows snow where its buffer is written outside
    // the horizontal retrace.
    waitsForRetrace_ = !egaOrLater && !monochrome;
    const int columns = bios_data::displayColumns.read();
    // An EGA or VGA lays out the rows its character generator's font gives.
    const int rows = start_.hasBorderRegister ? 25 : dos::lastTextRow() + 1;
    const bool usable = isTextMode(mode) && (columns == 40 || columns == 80) &&
                        (rows == 25 || rows == 43 || rows == 50);
    if (!usable) {
      start_.switchesMode = true;
      start_.rows = 25;
      start_.columns = columns == 40 ? 40 : 80;
      start_.cursorRow = 0;
      start_.cursorColumn = 0;
      switchMode_ = monochrome ? monochromeTextMode : start_.columns == 40 ? 1 : 3;
      cursorShape_ = monochrome ? monochromeUnderline : colorUnderline;
      return start_;
    }
    start_.rows = rows;
    start_.columns = columns;
    pageOffset_ = bios_data::pageOffset.read();
    const dos::CursorState cursorNow = dos::cursorState(page_);
    start_.cursorRow = cursorNow.row + 1;
    start_.cursorColumn = cursorNow.column + 1;
    const int first = dos::high(cursorNow.shape) & 0x1F;
    const int last = dos::low(cursorNow.shape) & 0x1F;
    const bool hidden = (cursorNow.shape & hiddenCursor) != 0 || first > last;
    cursorShape_ = !hidden ? cursorNow.shape : monochrome ? monochromeUnderline : colorUnderline;
    return start_;
  }

  void switchToTextMode() override {
    dos::setVideoMode(switchMode_);
    page_ = 0;
    pageOffset_ = 0;
  }

  void readRow(int row, std::span<ScreenCell> cells) override {
    dos::copyFromFar(cells.data(), at(row, 1), cells.size_bytes());
  }

  void writeCells(int row, int firstColumn, std::span<const ScreenCell> cells) override {
    if (!waitsForRetrace_) {
      dos::copyToFar(at(row, firstColumn), cells.data(), cells.size_bytes());
      return;
    }
    FarAddress cell = at(row, firstColumn);
    for (const ScreenCell& each : cells) {
      waitForRetrace();
      dos::pokeWord(cell, cellWord(each));
      dos::interruptsOn();
      cell.offset = static_cast<std::uint16_t>(cell.offset + 2);
    }
  }

  void scrollUp(int top, int bottom, ScreenCell fill) override {
    const auto columns = static_cast<std::size_t>(start_.columns);
    if (bottom > top) {
      dos::moveFarWords(segment_, at(top, 1).offset, at(top + 1, 1).offset,
                        static_cast<std::size_t>(bottom - top) * columns);
    }
    dos::fillFarWords(at(bottom, 1), cellWord(fill), columns);
  }

  void fillRows(int top, int bottom, ScreenCell fill) override {
    dos::fillFarWords(
        at(top, 1), cellWord(fill),
        static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(start_.columns));
  }

  CursorPosition cursor() override {
    const dos::CursorState now = dos::cursorState(page_);
    return {now.row + 1, now.column + 1};
  }

  void placeCursor(int row, int column) override {
    wrapPending_ = false;
    dos::placeCursor(page_, static_cast<std::uint8_t>(row - 1),
                     static_cast<std::uint8_t>(column - 1));
  }

  void hideCursor() override { dos::setCursorShape(hiddenCursor); }

  void showCursor() override { dos::setCursorShape(cursorShape_); }

  void setBorder(int color) override {
    dos::setBorderColor(static_cast<std::uint8_t>(color & 0x1F));
  }

  // Standard output is the console whenever this display is used: DOS's
  // console driver writes the bytes at the BIOS cursor. It moves to the next
  // row as soon as a row's last column is written, where KOLVEX's screen
  // waits for the next character: an 80-character report line would leave
  // an empty row under it. Text that ends in a row's last column keeps its
  // last character back and puts it in place with the BIOS, which leaves
  // the cursor on it; what comes next decides, as on the screen.
  void writeConsoleText(std::string_view text) override {
    if (text.empty()) return;
    if (wrapPending_) {
      wrapPending_ = false;
      if (!isControl(text.front())) sendAll(standardOutputFd(), "\r\n");
    }
    if (!endsInLastColumn(text)) {
      sendAll(standardOutputFd(), text);
      return;
    }
    sendAll(standardOutputFd(), text.substr(0, text.size() - 1));
    dos::writeCharacterAtCursor(page_, text.back());
    wrapPending_ = true;
  }

  void ringBell() override { dos::directConsoleOutput('\a'); }

 private:
  static std::uint8_t cgaStatus() {
    constexpr std::uint16_t statusPort = 0x3DA;
    return dos::readPort(statusPort);
  }

  // Into the start of a horizontal retrace, when the adapter does not read
  // its buffer: a retrace already going on may end before the cell is
  // written. The interrupts stay off until the cell is written.
  static void waitForRetrace() {
    dos::interruptsOff();
    while ((cgaStatus() & 1) != 0) {
    }
    while ((cgaStatus() & 1) == 0) {
    }
  }

  static bool isControl(char byte) { return static_cast<unsigned char>(byte) < 32; }

  // Glyphs only, whose last one lands in the last column of a row: a
  // control byte moves the console's cursor by rules of its own.
  bool endsInLastColumn(std::string_view text) {
    for (const char byte : text) {
      if (isControl(byte)) return false;
    }
    const auto columns = static_cast<std::size_t>(start_.columns);
    const auto before = static_cast<std::size_t>(cursor().column - 1);
    return (before + text.size()) % columns == 0;
  }

  FarAddress at(int row, int column) const {
    const int cell = (row - 1) * start_.columns + (column - 1);
    return {segment_, static_cast<std::uint16_t>(pageOffset_ + cell * 2)};
  }

  bool looked_ = false;
  bool waitsForRetrace_ = false;
  // A row's last column was written and the cursor left on it.
  bool wrapPending_ = false;
  DisplayStart start_;
  std::uint16_t segment_ = colorBuffer;
  std::uint16_t pageOffset_ = 0;
  std::uint8_t page_ = 0;
  std::uint8_t switchMode_ = 3;
  std::uint16_t cursorShape_ = colorUnderline;
};

BiosTextDisplay theDisplay;

}  // namespace

VideoDisplay& pcTextDisplay() {
  return theDisplay;
}

}  // namespace kolvex::screen
