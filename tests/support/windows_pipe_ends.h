// The tests' pipes on Windows: their ends kept as numbers in the headers
// both platforms share, and what a pipe holds read without waiting.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace kolvex::testing {

// NOLINTBEGIN(performance-no-int-to-ptr): handles kept as numbers
inline HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
// NOLINTEND(performance-no-int-to-ptr)

inline std::intptr_t numberOf(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

inline std::string readWaitingBytes(HANDLE readEnd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD waiting = 0;
    if (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting == 0) {
      break;
    }
    DWORD got = 0;
    const DWORD asked = waiting < sizeof buffer ? waiting : sizeof buffer;
    if (::ReadFile(readEnd, buffer, asked, &got, nullptr) == 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

}  // namespace kolvex::testing
