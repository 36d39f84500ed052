// Times a whole trimming run of a large list against two references in the
// same run: dd copying the file in 512-byte blocks (the floor for a program
// that reads and writes through 512-byte buffers) and mawk doing the same
// rewrite. Prints the ratios and kolvex's peak memory at two list sizes.
//
// kolvex's output goes into a pipe that the benchmark drains, and its wall
// time ends when the closing message has come through; with its output in
// a pipe the run ends right after it. Its CPU time is the whole run's.
//
// usage: kolvex_trim_bench KOLVEX_BINARY [MEGABYTES=200] [REPEATS=5]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sample_list.h"
#include "timed_run.h"

namespace {

using kolvex::bench::Measured;
using kolvex::bench::runTimed;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first line of the closing message, the last text of a run.
constexpr const char* closingLine = "Hope you found this program to be useful and helpful.";

void makeList(const fs::path& path, std::size_t bytes) {
  kolvex::bench::SampleList sample;
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < bytes;) {
    const std::string entry = sample.nextEntry();
    out << entry;
    written += entry.size();
  }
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
                      "/dev/null"),
             round == 0);
    keepBest(awk,
             runTimed({"mawk", "-v", "ORS=\r\n", "-v", "RS=\r\n", awkRewrite, "LIST.BBS"},
                      directory, (directory / "AWK.$$$").c_str()),
             round == 0);
    keepBest(trimmed, runTimed({kolvex, "LIST.BBS", "33"}, directory, nullptr, closingLine),
             round == 0);
  }
  const Measured trimmedSmall =
      runTimed({kolvex, "SMALL.BBS", "33"}, directory, nullptr, closingLine);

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
