// Times the usage path (kolvex started without arguments: it prints the
// usage text and ends) against /bin/true, the floor for any program the
// system starts. Each round starts both programs many times in turn, with
// standard input and output on /dev/null; the best round of each counts.
// Prints both times per start and the ratio.
//
// usage: kolvex_usage_bench KOLVEX_BINARY [STARTS=300] [ROUNDS=5]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Round {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the started programs
  bool allEndedWell = true;
};

double cpuOfChildren() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

Round startMany(const std::string& program, int starts) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // A new session: no controlling terminal, as in a batch run.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  Round round;
  const double cpuBefore = cpuOfChildren();
  const auto began = Clock::now();
  for (int i = 0; i < starts; ++i) {
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ) != 0) {
      round.allEndedWell = false;
      break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) round.allEndedWell = false;
  }
  round.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  round.cpuSeconds = cpuOfChildren() - cpuBefore;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KOLVEX_BINARY [STARTS] [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string kolvex = argv[1];
  const int starts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  Round bestTrue;
  Round bestKolvex;
  bool allEndedWell = true;
  for (int i = 0; i < rounds; ++i) {
    // In turn, so that a busy moment of the machine weighs on both.
    const Round floor = startMany("/bin/true", starts);
    const Round usage = startMany(kolvex, starts);
    allEndedWell = allEndedWell && floor.allEndedWell && usage.allEndedWell;
    if (i == 0 || floor.seconds < bestTrue.seconds) bestTrue = floor;
    if (i == 0 || usage.seconds < bestKolvex.seconds) bestKolvex = usage;
  }
  const double perStart = 1e6 / starts;
  std::printf("starts per round: %d, best of %d rounds\n", starts, rounds);
  std::printf("/bin/true           %8.1f us per start   cpu %6.1f us\n",
              bestTrue.seconds * perStart, bestTrue.cpuSeconds * perStart);
  std::printf("kolvex (usage text) %8.1f us per start   cpu %6.1f us\n",
              bestKolvex.seconds * perStart, bestKolvex.cpuSeconds * perStart);
  std::printf("ratio kolvex / true %8.3f   (goal <= 1.30; cpu time %.3f)%s\n",
              bestKolvex.seconds / bestTrue.seconds, bestKolvex.cpuSeconds / bestTrue.cpuSeconds,
              allEndedWell ? "" : "   A START FAILED OR ENDED WITH A STATUS OTHER THAN 0");
  return allEndedWell ? 0 : 1;
}
