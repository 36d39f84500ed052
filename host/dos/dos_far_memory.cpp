/*
 * Moves and fills memory outside the program's data segment by loading a segment register just for
 * one string instruction. The near side of a copy keeps the segment already in place, so ES must
 * match DS on entry. Each routine pushes the segment registers it changes and pops them before the
 * compiled code goes on, which could not reach its own data otherwise.
 */
#include "host/dos/dos_far_memory.h"

namespace kolvex::dos {

// The string instructions move a whole block in one go; the far side is
// reached through ES, or through DS for the moment of the copy.
void copyFromFar(void* to, FarAddress from, std::size_t size) {
  auto destination = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(to));
  std::uint32_t source = from.offset;
  std::uint32_t count = size;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+D"(destination), "+S"(source), "+c"(count)
      : "r"(from.segment)
      : "memory");
}

void copyToFar(FarAddress to, const void* from, std::size_t size) {
  std::uint32_t destination = to.offset;
  auto source = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(from));
  std::uint32_t count = size;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+D"(destination), "+S"(source), "+c"(count)
      : "r"(to.segment)
      : "memory");
}

void moveFarWords(std::uint16_t segment, std::uint16_t toOffset, std::uint16_t fromOffset,
                  std::size_t words) {
  // With no words, count - 1 below would wrap round to a huge offset.
  if (words == 0) return;
  std::uint32_t destination = toOffset;
  std::uint32_t source = fromOffset;
  std::uint32_t count = words;
  if (toOffset > fromOffset) {
    // Backwards, so that a move down does not overwrite what it moves.
    destination += 2 * (count - 1);
    // Both start at their last word: 3 words from offset 0 to 2 begin at 4 and 6, then go 2 to 4
    // and 0 to 2.
    source += 2 * (count - 1);
    // The direction flag must be clear again afterwards, as compiled code and the other string
    // moves here count on going upwards.
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%ds\n\t"
        "movw %w3, %%es\n\t"
        "std\n\t"
        "rep movsw\n\t"
        "cld\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+D"(destination), "+S"(source), "+c"(count)
        : "r"(segment)
        : "memory");
    return;
  }
  // Going upwards, a target at or below the source overwrites only words already read.
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w3, %%ds\n\t"
      "movw %w3, %%es\n\t"
      "rep movsw\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+D"(destination), "+S"(source), "+c"(count)
      : "r"(segment)
      : "memory");
}

void fillFarWords(FarAddress to, std::uint16_t value, std::size_t words) {
  std::uint32_t destination = to.offset;
  std::uint32_t count = words;
  // Only ES changes, since the value comes from AX and not from memory.
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep stosw\n\t"
      "popw %%es"
      : "+D"(destination), "+c"(count)
      : "a"(value), "r"(to.segment)
      : "memory");
}

std::uint16_t dataSegment() {
  std::uint16_t segment = 0;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

}  // namespace kolvex::dos
