#include "host/dos/dos_interrupts.h"

namespace kolvex::dos {

// The table itself rather than DOS's get and set calls: a vector is read
// and written while a handler of it may run, and two stores with the
// interrupts off leave no moment with half a vector.
FarAddress interruptVector(std::uint8_t number) {
  const auto slot = static_cast<std::uint16_t>(number * 4U);
  return {peekWord({0, static_cast<std::uint16_t>(slot + 2U)}), peekWord({0, slot})};
}

void setInterruptVector(std::uint8_t number, FarAddress handler) {
  const auto slot = static_cast<std::uint32_t>(number * 4U);
  // One statement: the flags are saved on the stack and taken back within
  // it, so the compiler never sees the stack pointer moved.
  asm volatile(
      "pushfl\n\t"
      "cli\n\t"
      "xorw %%ax, %%ax\n\t"
      "movw %%ax, %%fs\n\t"
      "movw %w1, %%fs:(%k0)\n\t"
      "movw %w2, %%fs:2(%k0)\n\t"
      "popfl"
      :
      : "r"(slot), "r"(handler.offset), "r"(handler.segment)
      : "ax", "memory", "cc");
}

}  // namespace kolvex::dos
