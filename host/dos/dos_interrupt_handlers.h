// Handlers of the program on interrupt vectors: the keyboard, the break
// keys, DOS's critical errors. A handler runs with the interrupt's
// registers in a frame it may read and change; it answers whether the
// interrupt goes on to the handler the vector had before.
#pragma once

#include <cstdint>

#include "host/dos/dos_far_memory.h"

namespace kolvex::dos {

// The interrupted program's registers as the entry saved them; changes are
// what the program gets back (or the handler passed on to).
class InterruptFrame {
 public:
  explicit InterruptFrame(FarAddress at) : at_(at) {}

  std::uint16_t ax() const { return word(36); }
  std::uint16_t si() const { return word(12); }
  std::uint16_t di() const { return word(8); }
  std::uint16_t bp() const { return word(16); }
  void setAx(std::uint16_t value) { setWord(36, value); }
  // The carry the interrupted code gets back: a BIOS hook answers with it.
  void clearCarry() { setWord(flagsOffset, static_cast<std::uint16_t>(word(flagsOffset) & ~1U)); }

 private:
  std::uint16_t word(std::uint16_t offset) const {
    return peekWord({at_.segment, static_cast<std::uint16_t>(at_.offset + offset)});
  }
  void setWord(std::uint16_t offset, std::uint16_t value) {
    pokeWord({at_.segment, static_cast<std::uint16_t>(at_.offset + offset)}, value);
  }

  static constexpr std::uint16_t flagsOffset = 48;
  FarAddress at_;
};

enum class AfterInterrupt : std::uint8_t { Return, PassOn };

using InterruptHandler = AfterInterrupt (*)(InterruptFrame& frame);

// Puts the handler on the vector and keeps the one found there, for PassOn
// and for giving the vector back. Eight at most; taking one taken already
// replaces its handler only.
void takeInterrupt(std::uint8_t vector, InterruptHandler handler);
// Puts back the handler found when the vector was taken; nothing when it
// was not. Whoever takes a vector gives it back.
void giveInterruptBack(std::uint8_t vector);

}  // namespace kolvex::dos
