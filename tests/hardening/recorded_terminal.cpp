/*
 * Runs a shell script on a pseudo-terminal and plays the terminal's side of it. After start,
 * output is read only while the caller is inside pumpUntil or waitForExit. Both go through
 * drainOnce, which records the bytes, feeds the emulator and may send its replies back. The
 * shell's exit and the closing of the terminal are tracked apart, because either can come first.
 */
#include "recorded_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace kolvex::testing {

RecordedTerminal::RecordedTerminal(int rows, int columns, bool answersQueries)
    : terminal_(rows, columns), answersQueries_(answersQueries) {}

RecordedTerminal::~RecordedTerminal() {
  // Once exit_ is set the child has been reaped and its number may belong to another process, so
  // it must not be signalled.
  if (child_ > 0 && !exit_) {
    // The shell's own children too: the child leads a session and a
    // process group of its own.
    ::kill(-child_, SIGKILL);
    // Without this wait the killed shell would stay a zombie.
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (masterFd_ >= 0) ::close(masterFd_);
}

void RecordedTerminal::start(const std::string& script, const std::vector<std::string>& environment,
                             const std::string& directory) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(terminal_.rows());
  size.ws_col = static_cast<unsigned short>(terminal_.columns());
  const pid_t pid = ::forkpty(&masterFd_, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    for (const std::string& entry : environment) {
      // Only the first equals sign splits, so "A=b=c" gives A the value "b=c". This runs in the
      // child and leaves the test's own environment alone.
      const auto equals = entry.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(entry.c_str());
      } else {
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    // _exit keeps the forked copy from running the test process's exit handlers or flushing its
    // buffered output a second time.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The master becomes non-blocking so that sendKeys meets a full input queue as EAGAIN and can
  // wait in poll.
  child_ = pid;
  ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
}

void RecordedTerminal::sendKeys(std::string_view bytes) {
  while (!bytes.empty() && masterFd_ >= 0 && !masterClosed_) {
    const ssize_t written = ::write(masterFd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd room{masterFd_, POLLOUT, 0};
      ::poll(&room, 1, 100);
    } else {
      return;
    }
  }
}

bool RecordedTerminal::drainOnce(std::chrono::milliseconds wait) {
  if (masterFd_ < 0 || masterClosed_) return false;
  pollfd readable{masterFd_, POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[65536];
  const ssize_t got = ::read(masterFd_, buffer, sizeof buffer);
  if (got <= 0) {
    // Linux reports EIO here once no process holds the other side open, so that error counts as
    // the end just as a zero read does.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) masterClosed_ = true;
    return false;
  }
  const std::string_view bytes(buffer, static_cast<std::size_t>(got));
  received_ += bytes;
  terminal_.feed(bytes);
  const std::string replies = terminal_.takeReplies();
  if (answersQueries_ && !replies.empty()) {
    // Replies are a few bytes; the terminal's input queue takes them at once.
    [[maybe_unused]] const ssize_t sent = ::write(masterFd_, replies.data(), replies.size());
  }
  return true;
}

void RecordedTerminal::reapChild() {
  if (child_ <= 0 || exit_) return;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return;
  exit_ = WIFSIGNALED(status) ? ExitResult{true, WTERMSIG(status)}
                              : ExitResult{false, WEXITSTATUS(status)};
}

bool RecordedTerminal::pumpUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so even a zero timeout checks the condition once.
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // Slices of at most 20 ms let the condition and the child's exit be checked while the terminal
    // is quiet.
    if (!drainOnce(std::min(left, std::chrono::milliseconds(20)))) {
      reapChild();
      if (exit_ && masterClosed_) return done();
      // drainOnce returns at once on a closed master, so without this pause the loop would spin.
      if (masterClosed_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

std::optional<ExitResult> RecordedTerminal::waitForExit(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return std::nullopt;
  const bool ended = pumpUntil(
      [this] {
        reapChild();
        return exit_.has_value();
      },
      timeout);
  if (!ended) return std::nullopt;
  // What the script wrote just before it ended may still be queued.
  while (drainOnce(std::chrono::milliseconds(0))) {
  }
  return exit_;
}

}  // namespace kolvex::testing
