// Calls to DOS and the BIOS through their software interrupts. Each call
// takes the registers from the record and gives back what the service left
// in them; the program's own segment registers are put back after it.
#pragma once

#include <cstdint>

#include "host/dos/dos_far_memory.h"

namespace kolvex::dos {

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t ds = 0;  // 0: the program's data segment
  std::uint16_t es = 0;  // 0: the program's data segment
  std::uint16_t flags = 0;

  bool carry() const { return (flags & 1U) != 0; }
  bool zero() const { return (flags & 0x40U) != 0; }
};

inline std::uint8_t high(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
inline std::uint8_t low(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFFU);
}
inline std::uint16_t word(std::uint8_t highByte, std::uint8_t lowByte) {
  return static_cast<std::uint16_t>((highByte << 8) | lowByte);
}

extern "C" {
void dosInterrupt10(Registers* registers);  // BIOS video
void dosInterrupt16(Registers* registers);  // BIOS keyboard
void dosInterrupt21(Registers* registers);  // DOS
void dosInterrupt2F(Registers* registers);  // multiplex
}

inline void callVideoBios(Registers& registers) {
  dosInterrupt10(&registers);
}
inline void callKeyboardBios(Registers& registers) {
  dosInterrupt16(&registers);
}
inline void callDos(Registers& registers) {
  dosInterrupt21(&registers);
}

// An interrupt vector: the far address of its handler.
FarAddress interruptVector(std::uint8_t number);
void setInterruptVector(std::uint8_t number, FarAddress handler);

}  // namespace kolvex::dos
