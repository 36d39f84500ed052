/*
 * Makes a non-blocking pipe whose write end doubles as the descriptor number handed out, and
 * empties it on request.
 */
#include <fcntl.h>
#include <unistd.h>

#include "support/output_pipe.h"

namespace kolvex::testing {

OutputPipe::OutputPipe() {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    writeFd_ = ends[1];
    // Room for all a test writes, since it reads only afterwards.
    ::fcntl(writeFd_, F_SETPIPE_SZ, 1 << 20);
  }
}

OutputPipe::~OutputPipe() {
  ::close(static_cast<int>(readEnd_));
  ::close(static_cast<int>(writeEnd_));
}

std::string OutputPipe::readAvailable() {
  std::string bytes;
  char buffer[65536];
  // On an empty pipe the non-blocking read fails with EAGAIN instead of waiting, which ends the
  // loop with what was gathered.
  while (true) {
    const ssize_t got = ::read(static_cast<int>(readEnd_), buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace kolvex::testing
