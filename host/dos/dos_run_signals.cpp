// The traps and the break on DOS: the processor's division and overflow
// traps become run errors, Ctrl+C and the BIOS's Ctrl+Break reach nothing,
// and DOS checks for no break at its calls while the program runs. The break
// and the hold themselves come from the key watcher (dos_keyboard.cpp).
//
// DOS runs one program: nothing outside it can ask it to stop, continue
// or end, so there is never a job stop or a terminate request, and there
// are no signals to block at the end.
#include <cstdint>
#include <cstdlib>

#include "errors/run_error.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_interrupt_handlers.h"
#include "host/dos/dos_keyboard.h"
#include "host/dos/dos_processor.h"
#include "host/run_signals.h"

namespace kolvex {
namespace {

constexpr std::uint8_t divideFaultVector = 0x00;
constexpr std::uint8_t overflowTrapVector = 0x04;
constexpr std::uint8_t biosBreakVector = 0x1B;
constexpr std::uint8_t dosControlCVector = 0x23;

struct BreakChecking {
  bool saved = false;
  std::uint8_t found = 0;
};
BreakChecking breakChecking;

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

// DOS would otherwise look for Ctrl+C at each of its calls.
void switchBreakCheckingOff() {
  breakChecking = {true, dos::breakChecking()};
  dos::setBreakChecking(0);
}

void putBreakCheckingBack() {
  if (!breakChecking.saved) return;
  dos::dropBreakKeys();
  dos::setBreakChecking(breakChecking.found);
  breakChecking.saved = false;
}

}  // namespace

void takeOverSignals() {
  // Ctrl+C never interrupts the run.
  dos::takeInterrupt(dosControlCVector, ignoreInterrupt);
  dos::takeInterrupt(divideFaultVector, onDivideFault);
  dos::takeInterrupt(overflowTrapVector, onOverflowTrap);
  switchBreakCheckingOff();
  dos::takeInterrupt(biosBreakVector, ignoreInterrupt);
  dos::startKeyWatcher();
}

// The Ctrl+C handler goes last: a Ctrl+C that comes after the keys were
// looked through is still ignored until then.
void giveBackSignals() {
  dos::stopKeyWatcher();
  dos::giveInterruptBack(biosBreakVector);
  putBreakCheckingBack();
  dos::giveInterruptBack(overflowTrapVector);
  dos::giveInterruptBack(divideFaultVector);
  dos::giveInterruptBack(dosControlCVector);
}

// Only the break ends a run this way on DOS: with the status a shell gives
// a program its interrupt signal ended, so that a batch file's
// IF ERRORLEVEL 1 never takes the run for a finished one.
void endBySignal(int signalNumber) {
  std::_Exit(128 + signalNumber);
}

}  // namespace kolvex
