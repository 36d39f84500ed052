#include "host/fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace kolvex::screen {

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd room{fd, POLLOUT, 0};
      ::poll(&room, 1, -1);
    } else {
      return;
    }
  }
}

int standardOutputFd() {
  return STDOUT_FILENO;
}

}  // namespace kolvex::screen
