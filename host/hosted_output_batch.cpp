#include "host/fd_output.h"

namespace kolvex::screen {

// Half a pipe's usual room (64 KiB on Linux): while the reader takes one
// write, the next finds room, so the program does not wait on the reader.
std::size_t outputBatchBytes() {
  return std::size_t{32} * 1024;
}

}  // namespace kolvex::screen
