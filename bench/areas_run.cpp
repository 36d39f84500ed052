// Times kolvex-areas over a tree of file areas, each holding the example
// list, with its output into a log, against a shell running cp once for
// each of the same lists, in the same run, and prints the ratio. A nightly
// run over a board's areas should cost little more than copying them.
//
// usage: kolvex_areas_bench KOLVEX_BINARY [AREAS=200] [REPEATS=5]
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "timed_run.h"

namespace {

namespace fs = std::filesystem;
using kolvex::bench::Measured;
using kolvex::bench::runTimed;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh tree of areas named like a board's, each with the example list.
void makeTree(const fs::path& tree, int areas, const fs::path& list) {
  fs::remove_all(tree);
  for (int number = 1; number <= areas; ++number) {
    const fs::path area = tree / ("area " + std::to_string(number));
    fs::create_directories(area);
    fs::copy_file(list, area / "FILES.BBS");
  }
}

void keepBest(Measured& best, const Measured& round, bool first) {
  if (first || round.status != 0) {
    const double seconds = first ? round.seconds : std::min(best.seconds, round.seconds);
    best = round;
    best.seconds = seconds;
    return;
  }
  best.seconds = std::min(best.seconds, round.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KOLVEX_BINARY [AREAS] [REPEATS]\n", argv[0]);
    return 2;
  }
  const std::string kolvex = fs::absolute(argv[1]).string();
  const int areas = argc > 2 ? std::stoi(argv[2]) : 200;
  const int repeats = argc > 3 ? std::stoi(argv[3]) : 5;
  const fs::path source = KOLVEX_SOURCE_DIR;
  const fs::path list = source / "examples" / "FILES.BBS";
  const std::string script = (source / "scripts" / "kolvex-areas").string();
  std::string scratchPattern = (fs::temp_directory_path() / "kolvex-bench-XXXXXX").string();
  const fs::path directory = ::mkdtemp(scratchPattern.data());
  const fs::path tree = directory / "files";
  const fs::path log = directory / "areas.log";
  ::setenv("KOLVEX", kolvex.c_str(), 1);

  // The same lists, copied by cp one run at a time, as the shell runs it.
  const std::string copyLoop =
      R"(for area in files/*/; do cp -- "${area}FILES.BBS" "${area}COPY.BBS"; done)";
  Measured copied;
  Measured trimmed;
  bool allTrimmed = true;
  for (int round = 0; round < repeats; ++round) {
    makeTree(tree, areas, list);
    keepBest(copied, runTimed({"sh", "-c", copyLoop}, directory, log.c_str()), round == 0);
    makeTree(tree, areas, list);
    keepBest(trimmed, runTimed({script, "files", "32"}, directory, log.c_str()), round == 0);
    const std::string summary = readBytes(log);
    allTrimmed =
        allTrimmed &&
        summary.find("trimmed " + std::to_string(areas) + ", failed 0") != std::string::npos &&
        readBytes(tree / "area 1" / "FILES.BAK") == readBytes(list);
  }

  std::printf("%d areas of %s (%ju bytes each), best of %d rounds\n", areas, list.c_str(),
              static_cast<std::uintmax_t>(fs::file_size(list)), repeats);
  std::printf("sh loop of cp        %8.3f s\n", copied.seconds);
  std::printf("kolvex-areas         %8.3f s   (exit %d, %s)\n", trimmed.seconds, trimmed.status,
              allTrimmed ? "every area trimmed" : "NOT EVERY AREA TRIMMED");
  std::printf("ratio areas / cp     %8.3f   (goal <= 3.00)\n", trimmed.seconds / copied.seconds);
  fs::remove_all(directory);
  return trimmed.status == 0 && allTrimmed ? 0 : 1;
}
