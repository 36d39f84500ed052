// DOS handles take the bytes: a console, a device or a file alike.
#include <cstdint>

#include "host/dos/dos_calls.h"
#include "host/fd_output.h"

namespace kolvex::screen {

void sendAll(int fd, std::string_view bytes) {
  // One write moves at most 65,535 bytes; half of that keeps each call's
  // count clear of the top bit that some devices read as a sign.
  constexpr std::size_t largestWrite = 0x8000;
  while (!bytes.empty()) {
    const std::size_t asked = bytes.size() < largestWrite ? bytes.size() : largestWrite;
    const dos::DosAnswer written = dos::writeHandle(static_cast<std::uint16_t>(fd), bytes.data(),
                                                    static_cast<std::uint16_t>(asked));
    // A full disk writes fewer bytes than asked, or none.
    if (written.failed || written.value == 0) return;
    bytes.remove_prefix(written.value);
  }
}

int standardOutputFd() {
  return 1;
}

// A write costs DOS less per byte the more it moves, and the echo of a list
// is as long as the list: 8 KB a write still leaves the data segment room
// for the longest line beside it, since the plain form keeps no cells.
std::size_t outputBatchBytes() {
  return std::size_t{8} * 1024;
}

}  // namespace kolvex::screen
