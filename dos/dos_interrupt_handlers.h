// Handlers of the program on interrupt vectors: the keyboard, the break
// keys, DOS's critical errors. A handler runs with the interrupt's
// registers in a frame it may read and change; it answers whether the
// interrupt goes on to the handler the vector had before.
#pragma once

#include <cstdint>

#include "dos/dos_far_memory.h"

namespace kolvex::dos {

// The interrupted program's registers as the entry saved them; changes are
// what the program gets back (or the handler passed on to).
class InterruptFrame {
 public:
  explicit InterruptFrame(FarAddress at) : at_(at) {}

  std::uint16_t ax() const { return word(36); }
  std::uint16_t bx() const { return word(24); }
  std::uint16_t cx() const { return word(32); }
  std::uint16_t dx() const { return word(28); }
  std::uint16_t si() const { return word(12); }
  std::uint16_t di() const { return word(8); }
  std::uint16_t bp() const { return word(16); }
  std::uint16_t ds() const { return word(6); }
  std::uint16_t es() const { return word(4); }
  std::uint16_t flags() const { return word(48); }
  void setAx(std::uint16_t value) { setWord(36, value); }
  void setFlags(std::uint16_t value) { setWord(48, value); }

 private:
  std::uint16_t word(std::uint16_t offset) const {
    return peekWord({at_.segment, static_cast<std::uint16_t>(at_.offset + offset)});
  }
  void setWord(std::uint16_t offset, std::uint16_t value) {
    pokeWord({at_.segment, static_cast<std::uint16_t>(at_.offset + offset)}, value);
  }

  FarAddress at_;
};

enum class AfterInterrupt : std::uint8_t { Return, PassOn };

using InterruptHandler = AfterInterrupt (*)(InterruptFrame& frame);

// Puts the handler on the vector and keeps the one found there, for PassOn
// and for giving the vector back. Eight at most; taking one taken already
// replaces its handler only.
void takeInterrupt(std::uint8_t vector, InterruptHandler handler);
// Puts back the handler found when the vector was taken; nothing when it
// was not.
void giveInterruptBack(std::uint8_t vector);
// Every vector taken, in the reverse order of taking.
void giveEveryInterruptBack();

// Where the vector's handler was before the program took it; the vector's
// own address when not taken.
FarAddress previousHandler(std::uint8_t vector);

std::uint16_t codeSegment();

}  // namespace kolvex::dos
