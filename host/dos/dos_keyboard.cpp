// The PC keyboard on DOS. The key watcher sits on the BIOS's keyboard
// intercept (15h, function 4Fh), which the BIOS's keyboard interrupt calls
// with each byte it has taken from the keyboard controller: every byte
// reaches the watcher exactly once, whatever the controller's pace. A
// watcher that read the controller itself in front of the BIOS would let
// the BIOS read it again, and a controller that hands over the next byte of
// a sequence at once (a USB keyboard's legacy emulation, a virtual machine)
// would then give the two of them different bytes, so that Ctrl+Break went
// past the watcher to DOS. A swallowed key is answered with the carry
// clear, and the BIOS forgets it. The watcher records its requests in
// one-byte flags; the statement check acts on them.
//
// The keys typed and not read yet are the BIOS keyboard buffer, which the
// shell reads after the run. Waits halt the processor until the next
// interrupt (the timer tick, a key), so an idle wait costs nothing.
#include "host/dos/dos_keyboard.h"

#include <cstdint>

#include "host/console.h"
#include "host/dos/bios_calls.h"
#include "host/dos/bios_data_area.h"
#include "host/dos/bios_key_ring.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_interrupt_handlers.h"
#include "host/dos/dos_interrupts.h"
#include "host/dos/dos_processor.h"
#include "host/dos/pc_key_table.h"
#include "host/recorded_requests.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

namespace bios_data = dos::bios_data;

constexpr std::uint8_t systemServicesVector = 0x15;
constexpr std::uint8_t keyboardIntercept = 0x4F;
// About a second: longer than a hand takes from Ctrl to the key after it.
constexpr std::uint16_t ctrlReleaseTicks = 18;

// Written by the keyboard interrupt, read and cleared by the statement
// check: one byte, so neither can see half a change. The break is a
// request like every host's (recorded_requests.h).
volatile std::uint8_t suspendToggleRequested = 0;
// The watcher's view of the hold, set and cleared by the check.
volatile std::uint8_t suspended = 0;
bool networkFound = false;
bool watcherInstalled = false;

// Set from the keyboard interrupt: one byte each, written whole.
volatile bool wakeWindowOpen = false;
volatile bool woken = false;

dos::AfterInterrupt onKeyboardIntercept(dos::InterruptFrame& frame) {
  if (dos::high(frame.ax()) != keyboardIntercept) return dos::AfterInterrupt::PassOn;
  const std::uint8_t scanByte = dos::low(frame.ax());
  const std::uint8_t shifts = bios_data::shiftState.read();
  const PcKeyAction action =
      actOnPcKey(scanByte, {(shifts & bios_data::ctrlHeld) != 0, (shifts & bios_data::altHeld) != 0,
                            suspended != 0, networkFound});
  if (action.endsPause) screen::wakeConsole();
  if (action.requestsBreak) recordBreakRequest();
  if (action.togglesSuspend) {
    suspendToggleRequested = 1;
    noteRunEvent();
  }
  // The screen keeps no printer echo, so Ctrl+PrtSc asks nothing of the
  // run; passed on, it still toggles DOS's own echo of its console.
  if (action.passedOn) return dos::AfterInterrupt::PassOn;
  frame.clearCarry();
  return dos::AfterInterrupt::Return;
}

dos::BiosKeyRing biosKeyRing() {
  return {bios_data::keyRingHead.read(), bios_data::keyRingTail.read(),
          bios_data::keyRingStart.read(), bios_data::keyRingEnd.read()};
}

// The keys waiting in the BIOS buffer, each a key that went down.
int keysWaiting() {
  return dos::keysInRing(biosKeyRing());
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

// Ctrl going down ends the pause, so the C of a Ctrl+C typed then comes
// only after the pause: the watcher stays until Ctrl is let go, or a
// second has passed, so that the C is dropped with the other break keys
// instead of reaching the shell.
void letCtrlComeUp() {
  if (!watcherInstalled) return;
  const std::uint16_t start = bios_data::ticksLow.read();
  while ((bios_data::shiftState.read() & bios_data::ctrlHeld) != 0 &&
         static_cast<std::uint16_t>(bios_data::ticksLow.read() - start) < ctrlReleaseTicks) {
    dos::haltUntilInterrupt();
  }
}

}  // namespace

namespace dos {

void startKeyWatcher() {
  networkFound = networkInstalled();
  takeInterrupt(systemServicesVector, onKeyboardIntercept);
  watcherInstalled = true;
}

void stopKeyWatcher() {
  letCtrlComeUp();
  giveInterruptBack(systemServicesVector);
  watcherInstalled = false;
}

// A Ctrl+C typed during the run or its pause would otherwise be acted on
// by DOS once break checking is back: it would end the finished run with
// DOS's own status, ask a batch file whether to go on, or reach the shell
// itself. The interrupts stay off so that no key comes in half way.
void dropBreakKeys() {
  interruptsOff();
  const std::uint16_t tail = dos::dropBreakKeys(
      biosKeyRing(), [](std::uint16_t at) { return bios_data::WordField{at}.read(); },
      [](std::uint16_t at, std::uint16_t key) { bios_data::WordField{at}.write(key); });
  bios_data::keyRingTail.write(tail);
  bios_data::breakFlag.write(
      static_cast<std::uint8_t>(bios_data::breakFlag.read() & ~bios_data::breakSeen));
  interruptsOn();
}

}  // namespace dos

bool takeSuspendRequest() {
  if (suspendToggleRequested == 0) return false;
  suspendToggleRequested = 0;
  suspended = 1;
  return true;
}

// Halts the processor until the next interrupt, so a held run costs
// nothing; interrupts come back on only in the instruction before the halt,
// so a key that comes after the look still wakes it. A break ends the hold
// too and is left for the check to find.
void holdWhileSuspended() {
  for (;;) {
    dos::interruptsOff();
    if (suspendToggleRequested != 0 || breakRequestWaiting()) break;
    dos::haltUntilInterrupt();
  }
  suspendToggleRequested = 0;
  suspended = 0;
  dos::interruptsOn();
}

namespace screen {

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

}  // namespace screen
}  // namespace kolvex
