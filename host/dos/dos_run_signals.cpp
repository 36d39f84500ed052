// The key watcher and the traps on DOS. The watcher sits on the BIOS's
// keyboard intercept (15h, function 4Fh), which the BIOS's keyboard
// interrupt calls with each byte it has taken from the keyboard
// controller: every byte reaches the watcher exactly once, whatever the
// controller's pace. A watcher that read the controller itself in front of
// the BIOS would let the BIOS read it again, and a controller that hands
// over the next byte of a sequence at once (a USB keyboard's legacy
// emulation, a virtual machine) would then give the two of them different
// bytes, so that Ctrl+Break went past the watcher to DOS. A swallowed key
// is answered with the carry clear, and the BIOS forgets it. The watcher
// records its requests in one-byte flags; the statement check acts on them.
//
// DOS runs one program: nothing outside it can ask it to stop, continue
// or end, so there is never a job stop or a terminate request, and there
// are no signals to block at the end.
#include <cstdint>
#include <cstdlib>

#include "errors/run_error.h"
#include "host/console.h"
#include "host/dos/bios_key_ring.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_interrupt_handlers.h"
#include "host/dos/dos_interrupts.h"
#include "host/dos/dos_processor.h"
#include "host/dos/dos_program.h"
#include "host/dos/pc_key_table.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

constexpr std::uint8_t divideFaultVector = 0x00;
constexpr std::uint8_t overflowTrapVector = 0x04;
constexpr std::uint8_t systemServicesVector = 0x15;
constexpr std::uint8_t keyboardIntercept = 0x4F;
constexpr std::uint8_t biosBreakVector = 0x1B;
constexpr std::uint8_t dosControlCVector = 0x23;

constexpr std::uint16_t biosData = 0x40;
constexpr dos::FarAddress biosShiftState{biosData, 0x17};
// Bit 7: the BIOS saw Ctrl+Break, which DOS takes for a break as well.
constexpr dos::FarAddress biosBreakFlag{biosData, 0x71};
constexpr std::uint8_t breakSeen = 0x80;
constexpr dos::FarAddress biosTickCount{biosData, 0x6C};
// About a second: longer than a hand takes from Ctrl to the key after it.
constexpr std::uint16_t ctrlReleaseTicks = 18;
constexpr std::uint16_t keyRingHead = 0x1A;
constexpr std::uint16_t keyRingTail = 0x1C;
constexpr std::uint16_t keyRingStart = 0x80;
constexpr std::uint16_t keyRingEnd = 0x82;
constexpr std::uint8_t ctrlHeld = 0x04;
constexpr std::uint8_t altHeld = 0x08;

// Written by the keyboard interrupt, read and cleared by the statement
// check: one byte each, so neither can see half a change.
volatile std::uint8_t breakRequested = 0;
volatile std::uint8_t suspendToggleRequested = 0;
// The watcher's view of the hold, set and cleared by the check.
volatile std::uint8_t suspended = 0;
bool networkFound = false;
bool watcherInstalled = false;

struct BreakChecking {
  bool saved = false;
  std::uint8_t found = 0;
};
BreakChecking breakChecking;

dos::AfterInterrupt onKeyboardIntercept(dos::InterruptFrame& frame) {
  if (dos::high(frame.ax()) != keyboardIntercept) return dos::AfterInterrupt::PassOn;
  const std::uint8_t scanByte = dos::low(frame.ax());
  const std::uint8_t shifts = dos::peekByte(biosShiftState);
  const PcKeyAction action = actOnPcKey(
      scanByte, {(shifts & ctrlHeld) != 0, (shifts & altHeld) != 0, suspended != 0, networkFound});
  if (action.endsPause) screen::wakeConsole();
  if (action.requestsBreak) breakRequested = 1;
  if (action.togglesSuspend) suspendToggleRequested = 1;
  // The screen keeps no printer echo, so Ctrl+PrtSc asks nothing of the
  // run; passed on, it still toggles DOS's own echo of its console.
  if (action.requestsBreak || action.togglesSuspend) noteRunEvent();
  if (action.passedOn) return dos::AfterInterrupt::PassOn;
  frame.clearCarry();
  return dos::AfterInterrupt::Return;
}

// The BIOS calls this for a Ctrl+Break that reached it, and DOS would turn
// it into its Ctrl+C: the break key is the watcher's alone, and a Ctrl+Alt+
// Break left to a network asks nothing of the run.
dos::AfterInterrupt ignoreInterrupt(dos::InterruptFrame&) {
  return dos::AfterInterrupt::Return;
}

// The traps come from the program's own instructions, which never return
// to the one that trapped. The report waits for a key, which needs the
// interrupts the trap turned off.
[[noreturn]] void raiseFromTrap(std::uint8_t runTimeError) {
  dos::interruptsOn();
  raiseRunError(runTimeError);
}

dos::AfterInterrupt onDivideFault(dos::InterruptFrame&) {
  raiseFromTrap(errors::DivisionByZero);
}

dos::AfterInterrupt onOverflowTrap(dos::InterruptFrame&) {
  raiseFromTrap(errors::Overflow);
}

// The multiplex interrupt, from DOS 3 on, answers for a network's
// redirector.
bool askForNetwork() {
  if (dos::dosVersion().major < 3) return false;
  dos::Registers registers;
  registers.ax = 0xB800;
  dos::dosInterrupt2F(&registers);
  return dos::low(registers.ax) != 0;
}

// DOS would otherwise look for Ctrl+C at each of its calls.
void switchBreakCheckingOff() {
  dos::Registers registers;
  registers.ax = 0x3300;
  dos::callDos(registers);
  breakChecking = {true, dos::low(registers.dx)};
  registers = {};
  registers.ax = 0x3301;
  registers.dx = 0;
  dos::callDos(registers);
}

// A Ctrl+C typed during the run or its pause would otherwise be acted on
// by DOS once break checking is back: it would end the finished run with
// DOS's own status, ask a batch file whether to go on, or reach the shell
// itself. The interrupts stay off so that no key comes in half way.
void dropBreakKeys() {
  dos::interruptsOff();
  const screen::BiosKeyRing ring{
      dos::peekWord({biosData, keyRingHead}), dos::peekWord({biosData, keyRingTail}),
      dos::peekWord({biosData, keyRingStart}), dos::peekWord({biosData, keyRingEnd})};
  const std::uint16_t tail = screen::dropBreakKeys(
      ring,
      [](std::uint16_t at) {
        return dos::peekWord({biosData, at});
      },
      [](std::uint16_t at, std::uint16_t key) {
        dos::pokeWord({biosData, at}, key);
      });
  dos::pokeWord({biosData, keyRingTail}, tail);
  dos::pokeByte(biosBreakFlag,
                static_cast<std::uint8_t>(dos::peekByte(biosBreakFlag) & ~breakSeen));
  dos::interruptsOn();
}

void putBreakCheckingBack() {
  if (!breakChecking.saved) return;
  dropBreakKeys();
  dos::Registers registers;
  registers.ax = 0x3301;
  registers.dx = breakChecking.found;
  dos::callDos(registers);
  breakChecking.saved = false;
}

// Ctrl going down ends the pause, so the C of a Ctrl+C typed then comes
// only after the pause: the watcher stays until Ctrl is let go, or a
// second has passed, so that the C is dropped with the other break keys
// instead of reaching the shell.
void letCtrlComeUp() {
  if (!watcherInstalled) return;
  const std::uint16_t start = dos::peekWord(biosTickCount);
  while ((dos::peekByte(biosShiftState) & ctrlHeld) != 0 &&
         static_cast<std::uint16_t>(dos::peekWord(biosTickCount) - start) < ctrlReleaseTicks) {
    dos::haltUntilInterrupt();
  }
}

}  // namespace

void takeOverSignals() {
  // Ctrl+C never interrupts the run.
  dos::takeInterrupt(dosControlCVector, ignoreInterrupt);
  dos::takeInterrupt(divideFaultVector, onDivideFault);
  dos::takeInterrupt(overflowTrapVector, onOverflowTrap);
  networkFound = askForNetwork();
  switchBreakCheckingOff();
  dos::takeInterrupt(biosBreakVector, ignoreInterrupt);
  dos::takeInterrupt(systemServicesVector, onKeyboardIntercept);
  watcherInstalled = true;
}

// The Ctrl+C handler goes last: a Ctrl+C that comes after the keys were
// looked through is still ignored until then.
void giveBackSignals() {
  letCtrlComeUp();
  dos::giveInterruptBack(systemServicesVector);
  watcherInstalled = false;
  dos::giveInterruptBack(biosBreakVector);
  putBreakCheckingBack();
  dos::giveInterruptBack(overflowTrapVector);
  dos::giveInterruptBack(divideFaultVector);
  dos::giveInterruptBack(dosControlCVector);
}

bool takeBreakRequest() {
  if (breakRequested == 0) return false;
  breakRequested = 0;
  return true;
}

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
    if (suspendToggleRequested != 0 || breakRequested != 0) break;
    dos::haltUntilInterrupt();
  }
  suspendToggleRequested = 0;
  suspended = 0;
  dos::interruptsOn();
}

// Only the break ends a run this way on DOS: with the status a shell gives
// a program its interrupt signal ended, so that a batch file's
// IF ERRORLEVEL 1 never takes the run for a finished one.
void endBySignal(int signalNumber) {
  std::_Exit(128 + signalNumber);
}

}  // namespace kolvex
