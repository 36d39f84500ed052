// Times a whole trimming run of a large list against two references in the
// same run: dd copying the file in 512-byte blocks (the floor for a program
// that reads and writes through 512-byte buffers) and mawk doing the same
// rewrite. Prints the ratios and kolvex's peak memory at two list sizes.
//
// kolvex ends with a five-second pause that a key cuts short; the run gets
// a pseudo-terminal as its controlling terminal on which a key is pressed
// every few milliseconds, so the pause ends as soon as it begins.
//
// usage: kolvex_trim_bench KOLVEX_BINARY [MEGABYTES=200] [REPEATS=5]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the process
  long peakKilobytes = 0;
  int status = -1;
};

void makeList(const fs::path& path, std::size_t bytes) {
  static const char* const words[] = {"archive",  "utility", "shareware", "door",   "game",
                                      "nodelist", "BBS",     "offline",   "reader", "ANSI",
                                      "editor",   "virus",   "scanner",   "v2.04",  "for DOS"};
  std::mt19937 random(1994);
  std::ofstream out(path, std::ios::binary);
  std::size_t written = 0;
  char entry[256];
  while (written < bytes) {
    std::string description;
    const int count = 3 + static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) {
      description += words[random() % std::size(words)];
      description += ' ';
    }
    const int length = std::snprintf(
        entry, sizeof entry, "FILE%04u.ZIP %9u %02u-%02u-9%u  %s\r\n",
        static_cast<unsigned>(random() % 10000), static_cast<unsigned>(random() % 999999),
        static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1 + random() % 28),
        static_cast<unsigned>(random() % 10), description.c_str());
    out.write(entry, length);
    written += static_cast<std::size_t>(length);
    if (random() % 3 == 0) {
      const std::string continuation = std::string(33, ' ') + "continued " + description + "\r\n";
      out << continuation;
      written += continuation.size();
    }
  }
}

// Runs argv with stdout to outputPath (or /dev/null) and, when pressKeys,
// a pseudo-terminal as controlling terminal that receives a key every 5 ms.
Measured runTimed(std::vector<std::string> argv, const fs::path& directory, const char* outputPath,
                  bool pressKeys) {
  int master = -1;
  std::string slaveName;
  if (pressKeys) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::grantpt(master);
    ::unlockpt(master);
    slaveName = ::ptsname(master);
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (pressKeys) {
      const int slave = ::open(slaveName.c_str(), O_RDWR);
      ::close(slave);
      ::close(master);
    }
    const int out = ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  std::atomic<bool> running = true;
  std::thread presser;
  if (pressKeys) {
    presser = std::thread([&] {
      char sink[4096];
      while (running) {
        while (::read(master, sink, sizeof sink) > 0) {
        }
        const char key = 'q';
        (void)::write(master, &key, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const auto ended = Clock::now();
  running = false;
  if (presser.joinable()) presser.join();
  if (master >= 0) ::close(master);
  Measured measured;
  measured.seconds = std::chrono::duration<double>(ended - started).count();
  measured.peakKilobytes = usage.ru_maxrss;
  const auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  measured.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return measured;
}

// The best wall time and the best CPU time, each over all rounds: a busy
// moment of the shared machine only ever makes a round slower.
void keepBest(Measured& best, const Measured& round, bool first) {
  if (first) {
    best = round;
    return;
  }
  if (round.status != 0) best.status = round.status;
  best.seconds = std::min(best.seconds, round.seconds);
  best.cpuSeconds = std::min(best.cpuSeconds, round.cpuSeconds);
  best.peakKilobytes = std::max(best.peakKilobytes, round.peakKilobytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KOLVEX_BINARY [MEGABYTES] [REPEATS]\n", argv[0]);
    return 2;
  }
  const std::string kolvex = fs::absolute(argv[1]).string();
  const std::size_t megabytes = argc > 2 ? std::stoul(argv[2]) : 200;
  const int repeats = argc > 3 ? std::stoi(argv[3]) : 5;
  std::string scratchPattern = (fs::temp_directory_path() / "kolvex-bench-XXXXXX").string();
  const fs::path directory = ::mkdtemp(scratchPattern.data());

  const fs::path small = directory / "SMALL.BBS";
  const fs::path large = directory / "LIST.BBS";
  makeList(small, 1u << 20);
  makeList(large, megabytes << 20);
  std::printf("list: %zu MB, %ju bytes\n", megabytes,
              static_cast<std::uintmax_t>(fs::file_size(large)));

  const std::string awkRewrite =
      R"({ if (substr($0, 1, 1) != " ") $0 = substr($0, 1, 12) "  " substr($0, 33); print })";
  // The three in turn in every round, so that the page cache and the
  // disk's write-back weigh alike on each.
  Measured dd;
  Measured awk;
  Measured trimmed;
  for (int round = 0; round < repeats; ++round) {
    keepBest(dd,
             runTimed({"dd", "if=LIST.BBS", "of=COPY.BBS", "bs=512", "status=none"}, directory,
                      "/dev/null", false),
             round == 0);
    keepBest(awk,
             runTimed({"mawk", "-v", "ORS=\r\n", "-v", "RS=\r\n", awkRewrite, "LIST.BBS"},
                      directory, (directory / "AWK.$$$").c_str(), false),
             round == 0);
    keepBest(trimmed, runTimed({kolvex, "LIST.BBS", "33"}, directory, "/dev/null", true),
             round == 0);
  }
  const Measured trimmedSmall = runTimed({kolvex, "SMALL.BBS", "33"}, directory, "/dev/null", true);

  const bool sameAsAwk = [&] {
    std::ifstream a(directory / "LIST.$$$", std::ios::binary),
        b(directory / "AWK.$$$", std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {});
  }();

  std::printf("best of %d rounds, wall time and CPU time each on its own\n", repeats);
  std::printf("dd bs=512 copy      %8.3f s   cpu %6.3f s\n", dd.seconds, dd.cpuSeconds);
  std::printf("mawk rewrite        %8.3f s   cpu %6.3f s\n", awk.seconds, awk.cpuSeconds);
  std::printf("kolvex LIST 33      %8.3f s   cpu %6.3f s   (exit %d, output %s mawk's)\n",
              trimmed.seconds, trimmed.cpuSeconds, trimmed.status,
              sameAsAwk ? "equal to" : "DIFFERENT FROM");
  std::printf("ratio kolvex / dd   %8.3f   (goal <= 1.00; cpu time %.3f, goal <= 1.00)\n",
              trimmed.seconds / dd.seconds, trimmed.cpuSeconds / dd.cpuSeconds);
  std::printf("ratio kolvex / mawk %8.3f\n", trimmed.seconds / awk.seconds);
  std::printf("peak memory kolvex  %8ld KB at %zu MB, %ld KB at 1 MB   (goal <= 4096 KB, flat)\n",
              trimmed.peakKilobytes, megabytes, trimmedSmall.peakKilobytes);
  fs::remove_all(directory);
  return trimmed.status == 0 && sameAsAwk ? 0 : 1;
}
