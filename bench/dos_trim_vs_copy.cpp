// KOLVEX.EXE against a copy of the same 1 MB list, in one DOS session,
// timed inside the machine by the BIOS tick count (about 55 ms a tick):
// kolvex_dos_trim_bench [--freedos] [KOLVEX.EXE [CYCLES]]. With --freedos
// the session is one boot of FreeDOS in qemu, whose kernel's own COPY runs
// in the machine's time like any program and is the reference. In DOSBox
// the emulated CPU
// runs a fixed number of cycles a millisecond ("fixed 10000", a slow PC,
// unless given), so that a tick stands for the same work in every run;
// under cycles=max DOSBox starts slow and speeds up as it goes. DOSBox's
// own COPY runs outside the emulated time (a 20 MB COPY takes no tick at
// all), so the reference is BUFCOPY, emulated code making the same 512-byte
// DOS reads and writes; COPY is shown beside it. A tick is a large part of
// one run, so each is timed over four runs in a row, three times in turn,
// and the best of each is compared.
#include <algorithm>
#include <cstdio>
#include <string>

#include "dosbox_session.h"
#include "sample_list.h"
#include "support/file_bytes.h"

int main(int argc, char** argv) {
  using namespace kolvex::testing::dos;
  const bool onFreeDos = argc > 1 && std::string(argv[1]) == "--freedos";
  if (onFreeDos) {
    --argc;
    ++argv;
  }
  const std::string exe = argc > 1 ? std::string(argv[1]) : kolvexDosExe().string();
  DosSession session;
  session.engine = onFreeDos ? DosEngine::FreeDos : DosEngine::DosBox;
  if (const std::string missing = engineMissing(session.engine); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }
  session.files["KOLVEX.EXE"] = kolvex::testing::readFileBytes(exe);
  if (session.files["KOLVEX.EXE"].empty()) {
    std::fprintf(stderr, "no KOLVEX.EXE at %s\n", exe.c_str());
    return 1;
  }
  kolvex::bench::SampleList sample;
  std::string list;
  while (list.size() < std::size_t{1024} * 1024) list += sample.nextEntry();
  session.files["FILES.BBS"] = list;
  session.timeout = std::chrono::seconds(600);
  session.cycles = argc > 2 ? argv[2] : "fixed 10000";

  constexpr int rounds = 3;
  constexpr int runsTimedTogether = 4;
  const auto timed = [&](const std::string& command) {
    for (int run = 0; run < runsTimedTogether; ++run) session.run(command);
    session.recordTicks();
  };
  session.recordTicks();
  for (int round = 0; round < rounds; ++round) {
    timed(onFreeDos ? "COPY FILES.BBS OTHER.BBS >NUL" : "COPY FILES.BBS OTHER.BBS > NUL");
    timed("BUFCOPY FILES.BBS OTHER.BBS");
    timed("KOLVEX FILES.BBS 32 > NUL");
  }
  // The time to the status screen, bounded from above by a run that
  // draws it and stops at once on a missing list; with its input not the
  // keyboard it shows no key prompt.
  session.run("KOLVEX NOFILE.BBS 32 < NUL").recordTicks();
  const DosSessionResult result = runDosSession(session);
  const std::size_t expectedTicks = 3 * rounds + 2;
  if (!result.completed || result.ticks.size() != expectedTicks) {
    std::fprintf(stderr, "the session did not finish:\n%s\n", result.dosboxLog.c_str());
    return 1;
  }
  long copy = 1L << 30;
  long bufferCopy = 1L << 30;
  long trim = 1L << 30;
  for (int round = 0; round < rounds; ++round) {
    const auto at = 3 * static_cast<std::size_t>(round);
    copy = std::min(copy, result.ticks[at + 1] - result.ticks[at]);
    bufferCopy = std::min(bufferCopy, result.ticks[at + 2] - result.ticks[at + 1]);
    trim = std::min(trim, result.ticks[at + 3] - result.ticks[at + 2]);
  }
  const long statusScreen = result.ticks[expectedTicks - 1] - result.ticks[expectedTicks - 2];
  const double tick = 65536.0 / 1193182.0;
  const auto perRun = [&](long ticks) { return static_cast<double>(ticks) / runsTimedTogether; };
  if (onFreeDos) {
    std::printf("list: %zu bytes, FreeDOS in qemu, ticks a run over %d runs\n", list.size(),
                runsTimedTogether);
  } else {
    std::printf("list: %zu bytes, DOSBox cycles=%s, ticks a run over %d runs\n", list.size(),
                session.cycles.c_str(), runsTimedTogether);
  }
  std::printf("COPY:             %6.2f ticks (%.2f s)\n", perRun(copy), perRun(copy) * tick);
  std::printf("BUFCOPY:          %6.2f ticks (%.2f s)\n", perRun(bufferCopy),
              perRun(bufferCopy) * tick);
  std::printf("KOLVEX > NUL:     %6.2f ticks (%.2f s)\n", perRun(trim), perRun(trim) * tick);
  // A reference under a tick has no ratio.
  const long reference = onFreeDos ? copy : bufferCopy;
  const char* referenceName = onFreeDos ? "COPY" : "BUFCOPY";
  if (reference > 0) {
    std::printf("ratio:            %.2f (KOLVEX / %s)\n",
                static_cast<double>(trim) / static_cast<double>(reference), referenceName);
  } else {
    std::printf("ratio:            none, %s took less than a tick\n", referenceName);
  }
  std::printf("to status screen: at most %ld ticks (%.2f s)\n", statusScreen, statusScreen * tick);
  return 0;
}
