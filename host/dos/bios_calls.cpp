/*
 * Each function packs a BIOS function number and its arguments into registers, calls through one
 * of two helpers, and unpacks any answer from the registers handed back.
 */
#include "host/dos/bios_calls.h"

#include "host/dos/dos_interrupts.h"

namespace kolvex::dos {
namespace {

Registers callVideo(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                    std::uint16_t dx = 0) {
  Registers video{ax, bx, cx, dx};
  callVideoBios(video);
  return video;
}

Registers callKeyboard(std::uint16_t ax) {
  Registers key{ax};
  callKeyboardBios(key);
  return key;
}

}  // namespace

VideoMode videoMode() {
  const Registers video = callVideo(0x0F00);
  return {low(video.ax), high(video.bx)};
}

void setVideoMode(std::uint8_t mode) {
  // Widening the mode leaves AH at 0, the set-mode function: mode 3 goes out as AX 0003h.
  callVideo(mode);
}

CursorState cursorState(std::uint8_t page) {
  const Registers video = callVideo(0x0300, word(page, 0));
  return {high(video.dx), low(video.dx), video.cx};
}

void placeCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  callVideo(0x0200, word(page, 0), 0, word(row, column));
}

void setCursorShape(std::uint16_t shape) {
  callVideo(0x0100, 0, shape);
}

void writeCharacterAtCursor(std::uint8_t page, char character) {
  // The cast keeps characters above 7Fh from being sign-extended.
  callVideo(word(0x0A, static_cast<std::uint8_t>(character)), word(page, 0), 1);
}

void setBorderColor(std::uint8_t color) {
  // BH stays 0, which selects the border, not the palette.
  callVideo(0x0B00, color);
}

bool hasEgaOrLater() {
  // An EGA or VGA overwrites the 10h in BL with its memory size, 0 to 3.
  return low(callVideo(0x1200, 0x0010).bx) != 0x10;
}

// DX is set beforehand, so that a BIOS that leaves it gives 25 rows.
std::uint8_t lastTextRow() {
  return low(callVideo(0x1130, 0, 0, 24).dx);
}

bool keyWaiting(bool enhanced) {
  // The zero flag means no key; a waiting one stays queued until takeKey.
  return !callKeyboard(enhanced ? 0x1100 : 0x0100).zero();
}

void takeKey(bool enhanced) {
  callKeyboard(enhanced ? 0x1000 : 0x0000);
}

}  // namespace kolvex::dos
