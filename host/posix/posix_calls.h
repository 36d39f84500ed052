// The system calls the POSIX files share, each written once: every read
// and write of the host layer goes through here, and every open.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace kolvex::posix {

// A call a signal cut short is made again; any other result is the call's
// own, errno with it.
template <typename Call>
auto retryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// The handle, or -1 and errno. No handle leaks into a child process, and a
// terminal opened by name never becomes the controlling one.
int openHandle(const char* path, int flags, mode_t mode = 0);

// One read: the bytes delivered, 0 at the end, or -1 and errno.
ssize_t readSome(int fd, void* into, std::size_t size);

// What writeAll stored; where it failed, errno says why, as the failing
// write left it.
struct Written {
  std::size_t stored = 0;
  bool failed = false;
};

// Writes until every byte is stored, a write fails, or the descriptor takes
// no more (a write that stores nothing). A regular file takes everything at
// once unless it is full, so only a partial write is followed by another,
// which says why it stopped. Async-signal-safe.
Written writeAll(int fd, const char* from, std::size_t size);

}  // namespace kolvex::posix
