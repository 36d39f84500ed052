// The DOS console: the PC's own display and the BIOS keyboard. Standard
// output is the console when DOS says its handle is the console output
// device; the screen then draws into the display buffer. The keys typed and
// not read yet are the BIOS keyboard buffer, which the shell reads after
// the run, so a key that ends the pause is left there. Waits halt the
// processor until the next interrupt (the timer tick, a key), so an idle
// wait costs nothing.
#include <cstdint>

#include "host/console.h"
#include "host/dos/bios_key_ring.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_interrupts.h"
#include "host/dos/dos_processor.h"
#include "host/dos/dos_video_display.h"

namespace kolvex::screen {
namespace {

constexpr std::uint16_t biosData = 0x40;

// Device information bits: a character device, and the console's input and
// output.
constexpr std::uint16_t characterDevice = 0x80;
constexpr std::uint16_t consoleInput = 0x01;
constexpr std::uint16_t consoleOutput = 0x02;

// Set from the keyboard interrupt: one byte each, written whole.
volatile bool wakeWindowOpen = false;
volatile bool woken = false;

std::optional<std::uint16_t> deviceInformation(int fd) {
  dos::Registers ioctl;
  ioctl.ax = 0x4400;
  ioctl.bx = static_cast<std::uint16_t>(fd);
  dos::callDos(ioctl);
  if (ioctl.carry()) return std::nullopt;
  return ioctl.dx;
}

bool isConsoleDevice(int fd, std::uint16_t which) {
  const std::optional<std::uint16_t> information = deviceInformation(fd);
  return information && (*information & characterDevice) != 0 && (*information & which) != 0;
}

// The keys waiting in the BIOS buffer, each a key that went down.
int keysWaiting() {
  return keysInRing({dos::peekWord({biosData, 0x1A}), dos::peekWord({biosData, 0x1C}),
                     dos::peekWord({biosData, 0x80}), dos::peekWord({biosData, 0x82})});
}

// The BIOS functions of the enhanced keyboard, where it has one, which also
// give the keys the older functions hide (F11, F12, the second arrows).
bool enhancedKeyboard() {
  return (dos::peekByte({biosData, 0x96}) & 0x10) != 0;
}

// The BIOS itself has a key to give: a read then returns at once.
bool keyReady() {
  dos::Registers key;
  key.ax = enhancedKeyboard() ? 0x1100 : 0x0100;
  dos::callKeyboardBios(key);
  return !key.zero();
}

void readOneKey() {
  dos::Registers key;
  key.ax = enhancedKeyboard() ? 0x1000 : 0x0000;
  dos::callKeyboardBios(key);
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
  return isConsoleDevice(fd, consoleInput | consoleOutput);
}

bool standardInputIsTerminal() {
  return isConsoleDevice(0, consoleInput);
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

void discardTypedKeys() {
  while (keyReady()) readOneKey();
}

// The keyboard is always there, whatever standard input is.
KeyWatch watchTypedKeys() {
  return KeyWatch{true, keysWaiting()};
}

ConsoleWait waitForConsole(std::optional<ConsoleClock::time_point> deadline, KeyWatch& keys) {
  for (;;) {
    // With the interrupts off between the look and the halt, a key or a
    // wake that comes after the look still ends the halt.
    dos::interruptsOff();
    if (wakeWindowOpen && woken) {
      woken = false;
      dos::interruptsOn();
      return ConsoleWait::Woken;
    }
    if (keys.watching) {
      const int waiting = keysWaiting();
      if (waiting > keys.typedBefore) {
        dos::interruptsOn();
        return ConsoleWait::KeyTyped;
      }
      // Someone else read keys meanwhile; count on from what is left.
      keys.typedBefore = waiting;
    }
    if (deadline && ConsoleClock::now() >= *deadline) {
      dos::interruptsOn();
      return ConsoleWait::TimeUp;
    }
    dos::haltUntilInterrupt();
  }
}

WakeWindow::WakeWindow() {
  woken = false;
  wakeWindowOpen = true;
}

WakeWindow::~WakeWindow() {
  wakeWindowOpen = false;
}

void wakeConsole() {
  if (wakeWindowOpen) woken = true;
}

bool takeKeyPress() {
  if (!keyReady()) return false;
  readOneKey();
  return true;
}

}  // namespace kolvex::screen
