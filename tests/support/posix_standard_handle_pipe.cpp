/*
 * Puts one end of a pipe in place of standard input or output and keeps the other end for the test
 * to feed or drain. The destructor puts the earlier descriptor back, or closes the number if there
 * was none.
 */
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "support/standard_handle_pipe.h"

namespace kolvex::testing {

StandardHandlePipe::StandardHandlePipe(StandardStream stream) : stream_(stream) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  // A runner without standard input would have the pipe land on handle 0.
  for (int& end : ends) {
    // The copy takes the lowest free number from 3 up and is closed on exec; the dup2 copy placed
    // on the standard number below is not, so a started program inherits it.
    const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
    ::close(end);
    end = moved;
  }
  const bool asInput = stream_ == StandardStream::Input;
  const int standard = asInput ? STDIN_FILENO : STDOUT_FILENO;
  saved_ = ::dup(standard);  // -1 when the runner has none
  ::dup2(asInput ? ends[0] : ends[1], standard);
  ::close(asInput ? ends[0] : ends[1]);
  placed_ = standard;
  other_ = asInput ? ends[1] : ends[0];
  ::fcntl(static_cast<int>(other_), F_SETFL, O_NONBLOCK);
}

StandardHandlePipe::~StandardHandlePipe() {
  const int standard = static_cast<int>(placed_);
  if (saved_ >= 0) {
    ::dup2(static_cast<int>(saved_), standard);
    ::close(static_cast<int>(saved_));
  } else {
    ::close(standard);
  }
  if (other_ >= 0) ::close(static_cast<int>(other_));
}

// Works once: closing the end gives the reader its end of input, and -1 keeps the destructor from
// closing that number again.
void StandardHandlePipe::feed(std::string_view bytes) {
  [[maybe_unused]] const ssize_t written =
      ::write(static_cast<int>(other_), bytes.data(), bytes.size());
  ::close(static_cast<int>(other_));
  other_ = -1;
}

std::string StandardHandlePipe::drain() const {
  std::string bytes(4096, '\0');
  const ssize_t got = ::read(static_cast<int>(other_), bytes.data(), bytes.size());
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool StandardHandlePipe::standardHandleIsOpen() const {
  return ::fcntl(static_cast<int>(placed_), F_GETFD) != -1;
}

}  // namespace kolvex::testing
