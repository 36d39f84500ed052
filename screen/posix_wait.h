// Waiting for the terminal to say something, up to a moment, on POSIX.
#pragma once

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace kolvex::screen {

// True once fd has a byte to read; false when the deadline has passed or
// the wait fails. A signal that arrives meanwhile only shortens one round.
inline bool waitToRead(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace kolvex::screen
