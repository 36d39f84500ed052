// Memory outside the program's data segment: the display buffer, the BIOS
// data area, the program segment prefix, the environment. The compiler
// knows only the data segment, so every such access names its segment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kolvex::dos {

struct FarAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

inline std::uint8_t peekByte(FarAddress at) {
  std::uint8_t value = 0;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(value)
               : "r"(at.segment), "r"(static_cast<std::uint32_t>(at.offset))
               : "memory");
  return value;
}

inline std::uint16_t peekWord(FarAddress at) {
  std::uint16_t value = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(value)
               : "r"(at.segment), "r"(static_cast<std::uint32_t>(at.offset))
               : "memory");
  return value;
}

inline void pokeByte(FarAddress at, std::uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
               :
               : "r"(at.segment), "r"(static_cast<std::uint32_t>(at.offset)), "q"(value)
               : "memory");
}

inline void pokeWord(FarAddress at, std::uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               :
               : "r"(at.segment), "r"(static_cast<std::uint32_t>(at.offset)), "r"(value)
               : "memory");
}

// Bytes between the data segment and far memory; the ranges must not wrap
// past the end of either segment.
void copyFromFar(void* to, FarAddress from, std::size_t size);
void copyToFar(FarAddress to, const void* from, std::size_t size);
// Words within one far segment, as a scroll of the display buffer moves
// them; the ranges may overlap.
void moveFarWords(std::uint16_t segment, std::uint16_t toOffset, std::uint16_t fromOffset,
                  std::size_t words);
void fillFarWords(FarAddress to, std::uint16_t value, std::size_t words);

// The segment of the program's data (DS, ES and SS alike).
std::uint16_t dataSegment();

// Where a place of the data segment lies in it: every variable, buffer and
// string of the program is there, so an offset alone reaches it.
inline std::uint16_t dataOffset(const void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

}  // namespace kolvex::dos
