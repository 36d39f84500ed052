#include "host/fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/posix_calls.h"

namespace kolvex::screen {

void sendAll(int fd, std::string_view bytes) {
  for (;;) {
    const posix::Written written = posix::writeAll(fd, bytes.data(), bytes.size());
    if (!written.failed || errno != EAGAIN) return;
    // A descriptor that whoever shares it made non-blocking is full: the
    // rest goes once the reader has made room.
    bytes.remove_prefix(written.stored);
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, -1);
  }
}

int standardOutputFd() {
  return STDOUT_FILENO;
}

}  // namespace kolvex::screen
