// The DOS console: the PC's own display and the BIOS keyboard, whose keys
// and waits are the keyboard's (dos_keyboard.cpp). Standard output is the
// console when DOS says its handle is the console output device; the screen
// then draws into the display buffer.
#include <cstdint>

#include "host/console.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_video_display.h"

namespace kolvex::screen {
namespace {

namespace device_information = dos::device_information;

bool isConsoleDevice(int fd, std::uint16_t which) {
  const dos::DosAnswer information = dos::deviceInformation(static_cast<std::uint16_t>(fd));
  return !information.failed && (information.value & device_information::characterDevice) != 0 &&
         (information.value & which) != 0;
}

}  // namespace

ConsoleFacts probeConsole() {
  ConsoleFacts facts;
  facts.outputIsTerminal = isTerminal(1);
  const DisplayStart display = pcTextDisplay().start();
  facts.rows = display.rows;
  facts.columns = display.columns;
  if (facts.outputIsTerminal) facts.display = &pcTextDisplay();
  return facts;
}

std::optional<CursorPosition> terminalSize(int fd) {
  if (!isTerminal(fd)) return std::nullopt;
  const DisplayStart display = pcTextDisplay().start();
  return CursorPosition{display.rows, display.columns};
}

bool isTerminal(int fd) {
  return isConsoleDevice(fd, device_information::consoleInput | device_information::consoleOutput);
}

bool standardInputIsTerminal() {
  return isConsoleDevice(0, device_information::consoleInput);
}

// The display itself, whatever standard output is: DOS has no terminal
// sequences to send. A display in a graphics mode is switched to text,
// which clears it.
void clearStartingConsole() {
  VideoDisplay& display = pcTextDisplay();
  const DisplayStart found = display.start();
  if (found.switchesMode) {
    display.switchToTextMode();
    return;
  }
  display.fillRows(1, found.rows, ScreenCell{});
  display.placeCursor(1, 1);
}

// The BIOS knows where its cursor is: nothing is asked of the keyboard, no
// key can be taken for an answer and none can come late.
std::optional<CursorPosition> queryCursorPosition(std::chrono::milliseconds /*timeout*/) {
  return pcTextDisplay().cursor();
}

}  // namespace kolvex::screen
