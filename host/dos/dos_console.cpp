// The DOS console: the PC's own display and the BIOS keyboard. Standard
// output is the console when DOS says its handle is the console output
// device; the screen then draws into the display buffer. The keys typed and
// not read yet are the BIOS keyboard buffer, which the shell reads after
// the run, so a key that ends the pause is left there. Waits halt the
// processor until the next interrupt (the timer tick, a key), so an idle
// wait costs nothing.
#include <cstdint>

#include "host/console.h"
#include "host/dos/bios_calls.h"
#include "host/dos/bios_data_area.h"
#include "host/dos/bios_key_ring.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_processor.h"
#include "host/dos/dos_video_display.h"

namespace kolvex::screen {
namespace {

namespace bios_data = dos::bios_data;

namespace device_information = dos::device_information;

// Set from the keyboard interrupt: one byte each, written whole.
volatile bool wakeWindowOpen = false;
volatile bool woken = false;

bool isConsoleDevice(int fd, std::uint16_t which) {
  const dos::DosAnswer information = dos::deviceInformation(static_cast<std::uint16_t>(fd));
  return !information.failed && (information.value & device_information::characterDevice) != 0 &&
         (information.value & which) != 0;
}

// The keys waiting in the BIOS buffer, each a key that went down.
int keysWaiting() {
  return keysInRing({bios_data::keyRingHead.read(), bios_data::keyRingTail.read(),
                     bios_data::keyRingStart.read(), bios_data::keyRingEnd.read()});
}

// The BIOS functions of the enhanced keyboard, where it has one.
bool enhancedKeyboard() {
  return (bios_data::keyboardType.read() & bios_data::enhancedKeyboard) != 0;
}

// The BIOS itself has a key to give: a read then returns at once.
bool keyReady() {
  return dos::keyWaiting(enhancedKeyboard());
}

void readOneKey() {
  dos::takeKey(enhancedKeyboard());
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

// The BIOS keyboard echoes nothing and holds nothing back for a line, and
// the break key's handling is the run-time layer's: there is no mode of
// the console to set or to put back.
void takeConsole() {}
void retakeConsole() {}
void giveConsoleBack() {}

// The Pause key holds the machine inside the BIOS until the next key; no
// output waits on anything the program could let go.
void restartHeldOutput() {}

// The BIOS knows where its cursor is: nothing is asked of the keyboard, no
// key can be taken for an answer and none can come late.
std::optional<CursorPosition> queryCursorPosition(std::chrono::milliseconds /*timeout*/) {
  return pcTextDisplay().cursor();
}

void awaitLateCursorAnswer(std::chrono::milliseconds /*limitAfterQuery*/) {}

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

// Only a key that went down gets into the BIOS buffer, and there it stays
// for the shell.
bool typedKeyEndsPause(KeyWatch& /*keys*/) {
  return true;
}

bool takeKeyPress() {
  if (!keyReady()) return false;
  readOneKey();
  return true;
}

// The BIOS keyboard already gives every key, Ctrl+C and Ctrl+S included,
// and echoes none: no mode to change for a single key.
SingleKeyModes::SingleKeyModes() {}
SingleKeyModes::~SingleKeyModes() {}

}  // namespace kolvex::screen
