// What the DOS test programs write for their tests to read: plain text on
// standard output, through DOS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dos/dos_interrupts.h"

namespace kolvex::testing {

inline void print(std::string_view text) {
  dos::Registers registers;
  registers.ax = 0x4000;
  registers.bx = 1;
  registers.cx = static_cast<std::uint16_t>(text.size());
  registers.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(text.data()));
  dos::callDos(registers);
}

inline std::string decimal(unsigned value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace kolvex::testing
