// What the program asks of the processor itself: the I/O ports (the
// keyboard controller, the display adapter's status) and the interrupt
// flag.
#pragma once

#include <cstdint>

namespace kolvex::dos {

inline std::uint8_t readPort(std::uint16_t port) {
  std::uint8_t value = 0;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

inline void writePort(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

inline void interruptsOff() {
  asm volatile("cli" ::: "memory");
}

inline void interruptsOn() {
  asm volatile("sti" ::: "memory");
}

// Interrupts on and the processor halted until the next one. STI lets them
// in only after the instruction that follows it, so an interrupt that comes
// after a look made with them off still ends the halt.
inline void haltUntilInterrupt() {
  asm volatile("sti\n\thlt" ::: "memory");
}

}  // namespace kolvex::dos
