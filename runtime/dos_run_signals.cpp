// The key watcher and the traps on DOS. The watcher sits on the keyboard
// interrupt itself (09h), in front of the BIOS, rather than on the BIOS's
// keyboard intercept (15h, function 4Fh): every PC has it, no BIOS feature
// has to be asked for, and a key swallowed there only needs the interrupt
// ended, while the intercept would put the program on the path of every
// other BIOS call made through 15h as well. It records its requests in
// one-byte flags; the statement check acts on them.
//
// DOS runs one program: nothing outside it can ask it to stop, continue
// or end, so there is never a job stop or a terminate request, and there
// are no signals to block at the end.
#include <cstdint>
#include <cstdlib>

#include "dos/dos_far_memory.h"
#include "dos/dos_interrupt_handlers.h"
#include "dos/dos_interrupts.h"
#include "dos/dos_processor.h"
#include "dos/dos_program.h"
#include "errors/run_error.h"
#include "runtime/pc_key_table.h"
#include "runtime/run_signals.h"
#include "runtime/statement_check.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr std::uint8_t divideFaultVector = 0x00;
constexpr std::uint8_t overflowTrapVector = 0x04;
constexpr std::uint8_t keyboardVector = 0x09;
constexpr std::uint8_t biosBreakVector = 0x1B;
constexpr std::uint8_t dosControlCVector = 0x23;

constexpr std::uint16_t keyboardDataPort = 0x60;
constexpr std::uint16_t interruptControllerPort = 0x20;
constexpr std::uint8_t endOfInterrupt = 0x20;
constexpr dos::FarAddress biosShiftState{0x40, 0x17};
constexpr std::uint8_t ctrlHeld = 0x04;
constexpr std::uint8_t altHeld = 0x08;

// Written by the keyboard interrupt, read and cleared by the statement
// check: one byte each, so neither can see half a change.
volatile std::uint8_t breakRequested = 0;
volatile std::uint8_t suspendToggleRequested = 0;
// The watcher's view of the hold, set and cleared by the check.
volatile std::uint8_t suspended = 0;
bool networkFound = false;

struct BreakChecking {
  bool saved = false;
  std::uint8_t found = 0;
};
BreakChecking breakChecking;

// The keyboard's byte stays in the controller for the BIOS to read again
// when the key is passed on. A swallowed key never reaches the BIOS, which
// would have ended the interrupt.
dos::AfterInterrupt onKeyboard(dos::InterruptFrame&) {
  const std::uint8_t scanByte = dos::readPort(keyboardDataPort);
  const std::uint8_t shifts = dos::peekByte(biosShiftState);
  const PcKeyAction action = actOnPcKey(
      scanByte, {(shifts & ctrlHeld) != 0, (shifts & altHeld) != 0, suspended != 0, networkFound});
  if (action.endsPause) screen::interruptPause();
  if (action.requestsBreak) breakRequested = 1;
  if (action.togglesSuspend) suspendToggleRequested = 1;
  // The screen keeps no printer echo, so Ctrl+PrtSc asks nothing of the
  // run; passed on, it still toggles DOS's own echo of its console.
  if (action.requestsBreak || action.togglesSuspend) noteRunEvent();
  if (action.passedOn) return dos::AfterInterrupt::PassOn;
  dos::writePort(interruptControllerPort, endOfInterrupt);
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

void putBreakCheckingBack() {
  if (!breakChecking.saved) return;
  dos::Registers registers;
  registers.ax = 0x3301;
  registers.dx = breakChecking.found;
  dos::callDos(registers);
  breakChecking.saved = false;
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
  dos::takeInterrupt(keyboardVector, onKeyboard);
}

void giveBackSignals() {
  dos::giveInterruptBack(keyboardVector);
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

bool takeJobStopRequest() {
  return false;
}

int terminateRequest() {
  return 0;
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

void blockRunSignals() {}

void stopWithDefaultAction() {}

// Only the break ends a run this way on DOS: with the status a shell gives
// a program its interrupt signal ended, so that a batch file's
// IF ERRORLEVEL 1 never takes the run for a finished one.
void endBySignal(int signalNumber) {
  std::_Exit(128 + signalNumber);
}

}  // namespace kolvex
