// The PC's I/O ports: the keyboard controller, the display adapter's
// status.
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

}  // namespace kolvex::dos
