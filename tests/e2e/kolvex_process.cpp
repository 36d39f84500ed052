#include "kolvex_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace kolvex::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string binaryPath() {
  const char* path = std::getenv("KOLVEX_BINARY");
  return path != nullptr ? path : KOLVEX_BUILT_BINARY;
}

constexpr std::string_view closingMessageEnd = "(no postal address is published)";

// Reads what is waiting, for at most the time given; false at its end.
bool readAvailable(int fd, std::string* into, int timeoutMs) {
  char buffer[4096];
  pollfd waiting{fd, POLLIN, 0};
  while (::poll(&waiting, 1, timeoutMs) > 0 && (waiting.revents & (POLLIN | POLLHUP)) != 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    if (into != nullptr) into->append(buffer, static_cast<std::size_t>(got));
    timeoutMs = 0;
  }
  return true;
}

}  // namespace

std::filesystem::path makeScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolvex-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

KolvexResult runKolvex(const KolvexRun& run) {
  const std::filesystem::path outputCapture = run.workingDirectory / ".stdout";
  const std::filesystem::path inputFeed = run.workingDirectory / ".stdin";
  writeFileBytes(inputFeed, run.standardInput);

  int master = -1;
  std::string slaveName;
  if (run.withTerminal) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slaveName = ::ptsname(master);
  }

  // The output file is made here, so that its writes can be followed from
  // the first.
  int writes = -1;
  int capture = -1;
  if (!run.outputIntoPipe) {
    writeFileBytes(outputCapture, "");
    writes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    capture = ::open(outputCapture.c_str(), O_RDONLY | O_CLOEXEC);
    if (writes < 0 || capture < 0 ||
        ::inotify_add_watch(writes, outputCapture.c_str(), IN_MODIFY) < 0) {
      throw std::runtime_error("cannot follow the output file");
    }
  }
  int outputPipe[2] = {-1, -1};
  if (run.outputIntoPipe && ::pipe2(outputPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }

  std::vector<std::string> argumentStrings = {binaryPath()};
  argumentStrings.insert(argumentStrings.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  argv.reserve(argumentStrings.size() + 1);
  for (std::string& argument : argumentStrings) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // As from a fresh login, whatever the test runner inherited.
    for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) {
      ::signal(signalNumber, SIG_DFL);
    }
    ::setsid();
    if (run.withTerminal) {
      const int slave = ::open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
      if (slave < 0) ::_exit(120);
      ::close(master);
      ::close(slave);
    }
    const int in = ::open(inputFeed.c_str(), O_RDONLY);
    const int out = run.outputIntoPipe
                        ? outputPipe[1]
                        : ::open(outputCapture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (::chdir(run.workingDirectory.c_str()) != 0) ::_exit(121);
    ::setenv("TERM", "xterm", 1);
    for (const std::string& entry : run.extraEnvironment) ::putenv(::strdup(entry.c_str()));
    ::execv(argv[0], argv.data());
    ::_exit(122);
  }

  if (run.outputIntoPipe) ::close(outputPipe[1]);

  KolvexResult result;
  std::string& output = result.standardOutput;
  // The output is read as it comes, from the pipe or, as inotify tells of
  // the writes, from the file; the child's end comes through a pipe that a
  // thread of its own writes once waitpid returns. The terminal needs no
  // reader: with its output redirected the program writes no more to it
  // than the clearing of the screen.
  int ended[2] = {-1, -1};
  if (::pipe2(ended, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  int status = 0;
  std::thread reaper([&] {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const char done = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(ended[1], &done, 1);
  });
  int source = run.outputIntoPipe ? outputPipe[0] : writes;
  std::optional<Clock::time_point> closingSeen;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd watched[2] = {{ended[0], POLLIN, 0}, {source, POLLIN, 0}};
    const int ready = left.count() > 0 ? ::poll(watched, 2, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    if ((watched[1].revents & (POLLIN | POLLHUP)) != 0) {
      if (run.outputIntoPipe) {
        // At the pipe's end only the child's own end is left to wait for.
        if (!readAvailable(outputPipe[0], &output, 0)) source = -1;
      } else {
        readAvailable(writes, nullptr, 0);
        readAvailable(capture, &output, 0);
      }
      if (!closingSeen && output.find(closingMessageEnd) != std::string::npos) {
        closingSeen = Clock::now();
      }
    }
    if ((watched[0].revents & POLLIN) != 0) break;
  }
  reaper.join();
  const auto endedAt = Clock::now();
  ::close(ended[0]);
  ::close(ended[1]);
  if (writes >= 0) ::close(writes);
  if (capture >= 0) ::close(capture);
  if (master >= 0) ::close(master);

  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
  if (run.outputIntoPipe) {
    // Whatever the program left in the pipe; a helper it started that
    // still holds the pipe open is not waited for long.
    const auto drainDeadline = endedAt + std::chrono::seconds(2);
    while (Clock::now() < drainDeadline && readAvailable(outputPipe[0], &output, 100)) {
    }
    ::close(outputPipe[0]);
  } else {
    output = readFileBytes(outputCapture);
    std::filesystem::remove(outputCapture);
  }
  // Written before the end, though seen only after it.
  if (!closingSeen && output.find(closingMessageEnd) != std::string::npos) closingSeen = endedAt;
  if (closingSeen) {
    result.closingMessageToEnd =
        std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - *closingSeen);
  }
  std::filesystem::remove(inputFeed);
  return result;
}

}  // namespace kolvex::testing
