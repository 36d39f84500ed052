#include <windows.h>

#include <cstdint>

#include "support/open_handles.h"

namespace kolvex::testing {

// Every handle value that names an open handle, tried one by one:
// GetProcessHandleCount gives 0 under Wine. Handle values are multiples of
// 4, and a test process holds far fewer than this many.
std::size_t openHandleCount() {
  constexpr std::uintptr_t highestValue = 1U << 14U;
  std::size_t count = 0;
  for (std::uintptr_t value = 4; value < highestValue; value += 4) {
    DWORD flags = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): handle values are numbers
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0) ++count;
  }
  return count;
}

}  // namespace kolvex::testing
