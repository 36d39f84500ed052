// Times the line scan the build picked for this processor against the plain
// byte-at-a-time scan, on a FILES.BBS list cut into the reader's 512-byte
// buffers the way the reader walks it: from each rule byte to the next.
// Prints the speed of both and the ratio; a wide kernel earns its place on a
// processor only where the ratio there is well above 1.
//
// usage: kolvex_byte_scan_bench [MEGABYTES=64] [REPEATS=5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/byte_scan.h"
#include "files/line_files.h"
#include "sample_list.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string makeList(std::size_t bytes) {
  kolvex::bench::SampleList sample;
  std::string list;
  list.reserve(bytes + 256);
  while (list.size() < bytes) list += sample.nextEntry();
  return list;
}

// What the reader did before it had kernels, and what they must beat.
const char* scanEachByte(const char* from, const char* to, bool ctrlZIsData) {
  for (; from != to; ++from) {
    const char byte = *from;
    if (byte == '\r' || byte == '\n' || byte == '\0') return from;
    if (byte == '\x1a' && !ctrlZIsData) return from;
  }
  return to;
}

// Walks the list buffer by buffer, stopping at every rule byte; returns a
// count of the stops so that the work cannot be optimised away.
template <typename Scan>
std::size_t walk(const std::string& list, Scan scan) {
  std::size_t stops = 0;
  for (std::size_t start = 0; start < list.size(); start += kolvex::transferBufferSize) {
    const char* from = list.data() + start;
    const char* const to = list.data() + std::min(list.size(), start + kolvex::transferBufferSize);
    while (from != to) {
      from = scan(from, to, false);
      if (from != to) {
        ++stops;
        ++from;
      }
    }
  }
  return stops;
}

template <typename Scan>
double bestSeconds(const std::string& list, Scan scan, int repeats, std::size_t& stops) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    stops = walk(list, scan);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 64;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
  if (megabytes <= 0 || repeats <= 0) {
    std::fprintf(stderr, "usage: kolvex_byte_scan_bench [MEGABYTES=64] [REPEATS=5]\n");
    return 2;
  }
  const std::string list = makeList(static_cast<std::size_t>(megabytes) << 20);
  std::size_t kernelStops = 0;
  std::size_t referenceStops = 0;
  const double reference = bestSeconds(list, scanEachByte, repeats, referenceStops);
  const double kernel = bestSeconds(list, kolvex::findRuleByte, repeats, kernelStops);
  if (kernelStops != referenceStops) {
    std::fprintf(stderr, "the kernel stopped %zu times, the byte scan %zu times\n", kernelStops,
                 referenceStops);
    return 1;
  }
  const double mebibytes = static_cast<double>(list.size()) / (1 << 20);
  std::printf("byte-at-a-time scan: %8.1f MiB/s\n", mebibytes / reference);
  std::printf("this build's kernel: %8.1f MiB/s\n", mebibytes / kernel);
  std::printf("kernel / byte scan:  %8.2fx faster\n", reference / kernel);
  return 0;
}
