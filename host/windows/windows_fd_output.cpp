/*
 * Passes bytes for a numbered output to writeAll on the Windows handle behind it.
 */
#include <windows.h>

#include "host/fd_output.h"
#include "host/windows/windows_handles.h"

namespace kolvex::screen {

void sendAll(int fd, std::string_view bytes) {
  writeAll(hostHandleOf(fd), bytes.data(), bytes.size());
}

int standardOutputFd() {
  return standardOutputNumber;
}

}  // namespace kolvex::screen
