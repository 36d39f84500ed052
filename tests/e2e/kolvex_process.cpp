#include "kolvex_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
  const auto readOutput = [&](int timeoutMs) {
    if (run.outputIntoPipe) {
      readAvailable(outputPipe[0], &output, timeoutMs);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
      output = readFileBytes(outputCapture);
    }
  };
  std::optional<Clock::time_point> closingSeen;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    if (master >= 0) readAvailable(master, nullptr, 0);
    readOutput(20);
    if (!closingSeen && output.find(closingMessageEnd) != std::string::npos) {
      closingSeen = Clock::now();
    }
  }
  const auto endedAt = Clock::now();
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
