/*
 * Counts the entries of /proc/self/fd, including the descriptor that lists them, so only
 * differences between counts matter.
 */
#include <filesystem>
#include <iterator>

#include "support/open_handles.h"

namespace kolvex::testing {

std::size_t openHandleCount() {
  const std::filesystem::directory_iterator handles("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(handles), end(handles)));
}

}  // namespace kolvex::testing
