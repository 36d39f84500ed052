// Times whole trimming runs from a working directory of many entries
// against runs from one that holds only the list, in the same run, and
// prints the ratio. Every entry's DOS name depends on the others of its
// directory, so a run must work a directory out once, and in about linear
// time, or a large file area would make every run slow.
//
// Two large cases: the working directory holds the entries (files whose
// names have no 8.3 form, all of one basis, so they are numbered
// FILE-0~1.GZ up to FILE~10000.GZ), and the working directory is one of
// that many sibling directories of one basis (its own DOS name is the last
// alias of its parent). Each run creates FILES.$$$ afresh, which makes it
// look for the new name among all DOS names of the directory.
//
// Each run's wall time ends when its closing message has come through the
// pipe it writes to, right before the run ends, and its CPU time is the
// whole run's. The floor printed is what the host alone takes to list the
// directory, which any naming of all its entries must pay.
//
// usage: kolvex_dos_names_bench KOLVEX_BINARY [ENTRIES=10000] [REPEATS=5]
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "timed_run.h"

namespace {

// The first line of the closing message, the last text of a run.
constexpr const char* closingLine = "Hope you found this program to be useful and helpful.";

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The best of a case's runs.
struct BestTimes {
  double seconds = 1e300;
  double cpuSeconds = 1e300;  // user and system time of the process
  int status = 0;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file area's list of a few hundred entries, descriptions in column 32.
std::string makeList() {
  std::string list;
  char line[128];
  for (unsigned entry = 0; entry < 300; ++entry) {
    std::snprintf(line, sizeof line,
                  "FILE%04u.ZIP %9u 01-%02u-94 Archive number %u of the area\r\n", entry,
                  entry * 977U, 1 + entry % 28, entry);
    list += line;
    if (entry % 3 == 0) list += std::string(31, ' ') + "with a second line of description\r\n";
  }
  return list;
}

void touch(const fs::path& path) {
  std::ofstream touched(path, std::ios::binary);
}

// Runs kolvex FILES.BBS 32 in directory, timed to its closing message.
kolvex::bench::Measured runOnce(const std::string& kolvex, const fs::path& directory) {
  fs::remove(directory / "FILES.$$$");
  return kolvex::bench::runTimed({kolvex, "FILES.BBS", "32"}, directory, nullptr, closingLine);
}

// The host's own cost of listing a directory, which every rule that looks at
// all the entries pays: the floor for the large cases.
double bestListingSeconds(const fs::path& directory, int repeats) {
  double best = 1e300;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    const auto started = Clock::now();
    DIR* listed = ::opendir(directory.c_str());
    std::size_t count = 0;
    while (::readdir(listed) != nullptr) ++count;
    ::closedir(listed);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (count > 0 && seconds < best) best = seconds;
  }
  return best;
}

struct Case {
  const char* title;
  fs::path directory;
  BestTimes best;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KOLVEX_BINARY [ENTRIES] [REPEATS]\n", argv[0]);
    return 2;
  }
  const std::string kolvex = fs::absolute(argv[1]).string();
  const unsigned entries = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 10000;
  const int repeats = argc > 3 ? std::stoi(argv[3]) : 5;
  std::string scratchPattern = (fs::temp_directory_path() / "kolvex-names-bench-XXXXXX").string();
  const fs::path scratch = ::mkdtemp(scratchPattern.data());

  // In every case the working directory is files.v2.d, whose name has no
  // 8.3 form, so its DOS name is always worked out from its parent.
  std::vector<Case> cases = {
      {"only the list", scratch / "alone" / "files.v2.d", {}},
      {"list among the entries", scratch / "full" / "files.v2.d", {}},
      {"among the siblings", scratch / "crowded" / "files.v2.d", {}},
  };
  const std::string list = makeList();
  for (const Case& c : cases) {
    fs::create_directories(c.directory);
    std::ofstream(c.directory / "FILES.BBS", std::ios::binary) << list;
  }
  char name[64];
  for (unsigned entry = 1; entry <= entries; ++entry) {
    std::snprintf(name, sizeof name, "file-%05u.tar.gz", entry);
    touch(cases[1].directory / name);
    std::snprintf(name, sizeof name, "files.v1%05u.d", entry);
    fs::create_directory(scratch / "crowded" / name);
  }

  // Interleaved, so that a busy moment of the machine hits every case alike.
  for (int repeat = 0; repeat < repeats; ++repeat) {
    for (Case& c : cases) {
      const kolvex::bench::Measured m = runOnce(kolvex, c.directory);
      if (m.status != 0) c.best.status = m.status;
      if (m.seconds < c.best.seconds) c.best.seconds = m.seconds;
      if (m.cpuSeconds < c.best.cpuSeconds) c.best.cpuSeconds = m.cpuSeconds;
    }
  }
  const std::string reference = readBytes(cases[0].directory / "FILES.$$$");
  bool same = !reference.empty();
  for (const Case& c : cases) same = same && readBytes(c.directory / "FILES.$$$") == reference;

  std::printf("%u entries, best of %d runs each, wall time and CPU time (user + system)\n", entries,
              repeats);
  for (const Case& c : cases) {
    std::printf("%-24s %8.2f ms   cpu %7.2f ms   (exit %d)\n", c.title, c.best.seconds * 1e3,
                c.best.cpuSeconds * 1e3, c.best.status);
  }
  const BestTimes& alone = cases[0].best;
  const double listing[] = {0, bestListingSeconds(cases[1].directory, repeats),
                            bestListingSeconds(scratch / "crowded", repeats)};
  for (std::size_t at = 1; at < cases.size(); ++at) {
    std::printf("ratio %-18s %8.3f   cpu %7.3f   (goal <= 1.5)\n", cases[at].title,
                cases[at].best.seconds / alone.seconds,
                cases[at].best.cpuSeconds / alone.cpuSeconds);
    std::printf(
        "  floor: the bare listing takes %.2f ms; the run alone plus it is %.3f, cpu %.3f\n",
        listing[at] * 1e3, (alone.seconds + listing[at]) / alone.seconds,
        (alone.cpuSeconds + listing[at]) / alone.cpuSeconds);
  }
  std::printf("results %s\n", same ? "equal in every case" : "DIFFER");
  fs::remove_all(scratch);
  bool allRan = same;
  for (const Case& c : cases) allRan = allRan && c.best.status == 0;
  return allRan ? 0 : 1;
}
