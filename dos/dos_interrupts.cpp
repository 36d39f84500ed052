#include "dos/dos_interrupts.h"

namespace kolvex::dos {

// The table itself rather than DOS's get and set calls: a vector is read
// and written while a handler of it may run, and two stores with the
// interrupts off leave no moment with half a vector.
FarAddress interruptVector(std::uint8_t number) {
  const auto slot = static_cast<std::uint16_t>(number * 4U);
  return {peekWord({0, static_cast<std::uint16_t>(slot + 2U)}), peekWord({0, slot})};
}

void setInterruptVector(std::uint8_t number, FarAddress handler) {
  const auto slot = static_cast<std::uint16_t>(number * 4U);
  asm volatile("pushf\n\tcli" ::: "memory");
  pokeWord({0, slot}, handler.offset);
  pokeWord({0, static_cast<std::uint16_t>(slot + 2U)}, handler.segment);
  asm volatile("popf" ::: "memory");
}

}  // namespace kolvex::dos
