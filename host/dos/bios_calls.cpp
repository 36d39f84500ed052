#include "host/dos/bios_calls.h"

#include "host/dos/dos_interrupts.h"

namespace kolvex::dos {

VideoMode videoMode() {
  Registers video;
  video.ax = 0x0F00;
  callVideoBios(video);
  return {low(video.ax), high(video.bx)};
}

void setVideoMode(std::uint8_t mode) {
  Registers video;
  video.ax = mode;
  callVideoBios(video);
}

CursorState cursorState(std::uint8_t page) {
  Registers video;
  video.ax = 0x0300;
  video.bx = word(page, 0);
  callVideoBios(video);
  return {high(video.dx), low(video.dx), video.cx};
}

void placeCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  Registers video;
  video.ax = 0x0200;
  video.bx = word(page, 0);
  video.dx = word(row, column);
  callVideoBios(video);
}

void setCursorShape(std::uint16_t shape) {
  Registers video;
  video.ax = 0x0100;
  video.cx = shape;
  callVideoBios(video);
}

void writeCharacterAtCursor(std::uint8_t page, char character) {
  Registers video;
  video.ax = word(0x0A, static_cast<std::uint8_t>(character));
  video.bx = word(page, 0);
  video.cx = 1;
  callVideoBios(video);
}

void setBorderColor(std::uint8_t color) {
  Registers video;
  video.ax = 0x0B00;
  video.bx = color;
  callVideoBios(video);
}

bool hasEgaOrLater() {
  Registers video;
  video.ax = 0x1200;
  video.bx = 0x0010;
  callVideoBios(video);
  return low(video.bx) != 0x10;
}

// DX is set beforehand, so that a BIOS that leaves it gives 25 rows.
std::uint8_t lastTextRow() {
  Registers video;
  video.ax = 0x1130;
  video.dx = 24;
  callVideoBios(video);
  return low(video.dx);
}

bool keyWaiting(bool enhanced) {
  Registers key;
  key.ax = enhanced ? 0x1100 : 0x0100;
  callKeyboardBios(key);
  return !key.zero();
}

void takeKey(bool enhanced) {
  Registers key;
  key.ax = enhanced ? 0x1000 : 0x0000;
  callKeyboardBios(key);
}

}  // namespace kolvex::dos
