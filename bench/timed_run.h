// Runs a program the way the benchmarks time it: in a directory, standard
// input from /dev/null, in a session of its own with no terminal, and its
// user and system time and peak memory taken from the kernel.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kolvex::bench {

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the process
  long peakKilobytes = 0;
  int status = -1;
};

// Runs argv with stdout to outputPath, or, when untilText is given, into a
// pipe drained here, the wall time then ending when that text has come.
inline Measured runTimed(std::vector<std::string> argv, const std::filesystem::path& directory,
                         const char* outputPath, const char* untilText = nullptr) {
  int pipeEnds[2] = {-1, -1};
  if (untilText != nullptr && ::pipe(pipeEnds) != 0) std::abort();
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int out =
        untilText != nullptr ? pipeEnds[1] : ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    if (untilText != nullptr) ::close(pipeEnds[0]);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Clock::time_point textCame = {};
  std::thread drainer;
  if (untilText != nullptr) {
    ::close(pipeEnds[1]);
    drainer = std::thread([&] {
      const std::string wanted = untilText;
      std::string tail;
      char chunk[65536];
      for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        if (textCame != Clock::time_point{}) continue;
        // The text may straddle two reads; keep just enough of the last one.
        tail.append(chunk, static_cast<std::size_t>(got));
        if (tail.find(wanted) != std::string::npos) textCame = Clock::now();
        if (tail.size() > wanted.size()) tail.erase(0, tail.size() - wanted.size());
      }
      ::close(pipeEnds[0]);
    });
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const auto ended = Clock::now();
  if (drainer.joinable()) drainer.join();
  Measured measured;
  const auto wallEnd = untilText != nullptr && textCame != Clock::time_point{} ? textCame : ended;
  measured.seconds = std::chrono::duration<double>(wallEnd - started).count();
  measured.peakKilobytes = usage.ru_maxrss;
  const auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  measured.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A run whose output never showed the text was not timed to it.
  if (untilText != nullptr && textCame == Clock::time_point{}) measured.status = 1;
  return measured;
}

}  // namespace kolvex::bench
