// The BIOS data area at segment 40h: what the BIOS keeps of the keyboard,
// the timer and the display, and the fields of it KOLVEX.EXE reads or
// writes, each by its offset and size.
#pragma once

#include <cstdint>

#include "host/dos/dos_far_memory.h"

namespace kolvex::dos::bios_data {

inline constexpr std::uint16_t segment = 0x40;

struct ByteField {
  std::uint16_t offset = 0;

  std::uint8_t read() const { return peekByte({segment, offset}); }
  void write(std::uint8_t value) const { pokeByte({segment, offset}, value); }
};

struct WordField {
  std::uint16_t offset = 0;

  std::uint16_t read() const { return peekWord({segment, offset}); }
  void write(std::uint16_t value) const { pokeWord({segment, offset}, value); }
};

// The keyboard.
inline constexpr ByteField shiftState{0x17};
inline constexpr std::uint8_t ctrlHeld = 0x04;
inline constexpr std::uint8_t altHeld = 0x08;
// The keyboard buffer, a ring of key words within this segment: each field
// holds an offset in it (bios_key_ring.h).
inline constexpr WordField keyRingHead{0x1A};
inline constexpr WordField keyRingTail{0x1C};
inline constexpr WordField keyRingStart{0x80};
inline constexpr WordField keyRingEnd{0x82};
inline constexpr ByteField keyboardType{0x96};
inline constexpr std::uint8_t enhancedKeyboard = 0x10;
// Bit 7: the BIOS saw Ctrl+Break, which DOS takes for a break as well.
inline constexpr ByteField breakFlag{0x71};
inline constexpr std::uint8_t breakSeen = 0x80;

// The display.
inline constexpr WordField displayColumns{0x4A};
// Where the page shown starts in the display buffer.
inline constexpr WordField pageOffset{0x4E};
// The display controller's port: 3B4h on a monochrome adapter, 3D4h on a
// colour one.
inline constexpr WordField controllerPort{0x63};

// The timer: the ticks since midnight, a double word, which goes back to 0
// once it reaches a day's count.
inline constexpr WordField ticksLow{0x6C};
inline constexpr WordField ticksHigh{0x6E};
inline constexpr std::uint32_t ticksPerDay = 0x1800B0;

// Read twice until equal: the timer interrupt may change the count between
// its two halves.
inline std::uint32_t timerTicks() {
  for (;;) {
    const std::uint16_t low = ticksLow.read();
    const std::uint16_t high = ticksHigh.read();
    if (ticksLow.read() == low) return (static_cast<std::uint32_t>(high) << 16) | low;
  }
}

}  // namespace kolvex::dos::bios_data
