// The BIOS services KOLVEX.EXE calls, each written once: the video BIOS
// (INT 10h) for the display's mode, cursor and border, and the keyboard
// BIOS (INT 16h). Rows and columns count from 0, as the BIOS counts them.
#pragma once

#include <cstdint>

namespace kolvex::dos {

struct VideoMode {
  std::uint8_t mode = 0;
  std::uint8_t page = 0;  // the page shown
};
VideoMode videoMode();
void setVideoMode(std::uint8_t mode);

struct CursorState {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  // The start and end scan lines; bit 13 hides the cursor.
  std::uint16_t shape = 0;
};
CursorState cursorState(std::uint8_t page);
void placeCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);
void setCursorShape(std::uint16_t shape);
// One character at the cursor, which stays where it is.
void writeCharacterAtCursor(std::uint8_t page, char character);
void setBorderColor(std::uint8_t color);
// An EGA or VGA answers the request for its configuration; an older adapter
// leaves the registers as they were.
bool hasEgaOrLater();
// The last row of text the character generator of an EGA or VGA lays out.
std::uint8_t lastTextRow();

// The keyboard. The enhanced keyboard's functions also give the keys the
// older ones hide (F11, F12, the second arrows).
bool keyWaiting(bool enhanced);
// Waits for a key, where none waits yet.
void takeKey(bool enhanced);

}  // namespace kolvex::dos
