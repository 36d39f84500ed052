/*
 * Forks, runs the body in the child with its output on a pipe, collects that output to its end and
 * then turns the wait status into an outcome.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace kolvex::testing {

ChildOutcome runInChild(const std::function<void()>& body) {
  std::array<int, 2> pipeEnds{};
  if (::pipe(pipeEnds.data()) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::setsid();
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    const int empty = ::open("/dev/null", O_RDONLY);
    ::dup2(empty, STDIN_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    body();
    ::_exit(99);
  }
  ::close(pipeEnds[1]);
  ChildOutcome outcome;
  std::array<char, 4096> buffer{};
  // Reading comes before waitpid, since a child that fills the pipe would block and never end. End
  // of file arrives once no process holds the write end, which is why the parent closed its own
  // copy first.
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    outcome.output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.endingSignal = WTERMSIG(status);
  return outcome;
}

// A forked child runs only the body.
bool isRunningAsChild() {
  return false;
}

}  // namespace kolvex::testing
