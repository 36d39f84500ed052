// RPROBE.EXE: KOLVEX.EXE's start-up steps, traps and handlers on DOS,
// driven from a DOSBox batch file. The command tail is one action letter:
//   V  the start-up's system checks alone, then "RAN";
//   A  the same with the program's own memory block marked damaged;
//   D  a divide fault;  O  an overflow trap (INTO);
//   M  a block larger than the heap asked of the C++ library;
//   C  DOS's Ctrl+C and the BIOS's break vectors called as DOS and the
//      BIOS call them, then "RETURNED";
//   nothing: the handlers taken and given back, and the end a break takes.
// Each run prints "TAKEN" once the handlers are in place with DOS's break
// checking off, a run error as "ERROR class number", and at its end
// "GIVEN BACK" when every vector and DOS's break checking are as they were
// found, "CHANGED" otherwise.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_far_memory.h"
#include "host/dos/dos_interrupts.h"
#include "host/dos/dos_program.h"
#include "host/platform_start.h"
#include "host/run_signals.h"
#include "support/dos_probe_output.h"

namespace {

using namespace kolvex;

using testing::decimal;
using testing::print;

constexpr std::uint8_t watchedVectors[] = {0x00, 0x04, 0x09, 0x15, 0x1B, 0x23, 0x24};
constexpr std::size_t watchedCount = sizeof watchedVectors;

struct FoundState {
  bool recorded = false;
  dos::FarAddress vectors[watchedCount];
};
FoundState found;

// On, so that giving it back is seen to differ from leaving it off.
void recordFoundState() {
  dos::setBreakChecking(1);
  for (std::size_t i = 0; i < watchedCount; ++i) {
    found.vectors[i] = dos::interruptVector(watchedVectors[i]);
  }
  found.recorded = true;
}

bool asFound() {
  if (dos::breakChecking() != 1) return false;
  for (std::size_t i = 0; i < watchedCount; ++i) {
    const dos::FarAddress now = dos::interruptVector(watchedVectors[i]);
    if (now.segment != found.vectors[i].segment || now.offset != found.vectors[i].offset) {
      return false;
    }
  }
  return true;
}

dos::FarAddress programBlock() {
  return {static_cast<std::uint16_t>(dos::programSegmentPrefix() - 1), 0};
}
std::uint8_t blockMark = 0;

void giveBack() {
  giveBackSignals();
  if (found.recorded) print(asFound() ? "GIVEN BACK\r\n" : "CHANGED\r\n");
}

[[noreturn]] void end(std::uint8_t status) {
  giveBack();
  std::_Exit(status);
}

[[noreturn]] void reportRunError(RunError error) {
  if (blockMark != 0) dos::pokeByte(programBlock(), blockMark);
  print("ERROR " + decimal(static_cast<unsigned>(error.messageClass)) + " " +
        decimal(error.number) + "\r\n");
  end(255);
}

void divideByZero() {
  volatile std::uint16_t divisor = 0;
  asm volatile("movw $1, %%ax\n\txorw %%dx, %%dx\n\tdivw %w0" : : "r"(divisor) : "ax", "dx", "cc");
}

void overflowTrap() {
  asm volatile("movb $0x7f, %%al\n\taddb $1, %%al\n\tinto" : : : "ax", "cc");
}

void callBreakVectors() {
  asm volatile("int $0x23\n\tint $0x1b" : : : "memory", "cc");
  print("RETURNED\r\n");
}

void askForTooMuch() {
  char* volatile block = new char[60000];
  print(block == nullptr ? "NULL\r\n" : "GOT IT\r\n");
}

}  // namespace

int main(int, char** arguments) {
  setRunErrorHandler(reportRunError);
  const std::string_view tail = arguments[1];
  const char action = tail.empty() || tail[0] == '\r' ? ' ' : tail[tail.find_first_not_of(' ')];
  if (action == 'A') {
    blockMark = dos::peekByte(programBlock());
    dos::pokeByte(programBlock(), 0);
  }
  preparePlatform();
  if (action == 'A') {
    dos::pokeByte(programBlock(), blockMark);
    print("NOT NOTICED\r\n");
    end(0);
  }
  if (action == 'V') {
    print("RAN\r\n");
    end(0);
  }
  recordFoundState();
  takeOverSignals();
  if (dos::breakChecking() == 0) print("TAKEN\r\n");
  switch (action) {
    case 'D':
      divideByZero();
      break;
    case 'O':
      overflowTrap();
      break;
    case 'M':
      askForTooMuch();
      break;
    case 'C':
      callBreakVectors();
      break;
    default:
      break;
  }
  giveBack();
  endBySignal(SIGINT);
}
