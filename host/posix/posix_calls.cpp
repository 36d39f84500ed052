/*
 * Wraps open, read and write so that a signal's EINTR never reaches callers.
 */
#include "host/posix/posix_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace kolvex::posix {

int openHandle(const char* path, int flags, mode_t mode) {
  return retryInterrupted([&] { return ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode); });
}

ssize_t readSome(int fd, void* into, std::size_t size) {
  return retryInterrupted([&] { return ::read(fd, into, size); });
}

Written writeAll(int fd, const char* from, std::size_t size) {
  Written written;
  while (written.stored < size) {
    // After 3 of 10 bytes are stored, the next write starts at offset 3 with 7 left.
    const char* rest = from + written.stored;
    const std::size_t left = size - written.stored;
    const ssize_t taken = retryInterrupted([&] { return ::write(fd, rest, left); });
    if (taken < 0) {
      written.failed = true;
      break;
    }
    // Zero taken leaves failed unset; looping on could spin forever without progress.
    if (taken == 0) break;
    written.stored += static_cast<std::size_t>(taken);
  }
  return written;
}

}  // namespace kolvex::posix
