// Echoes a long FILES.BBS list through the text-screen layer into a
// pseudo-terminal, as a trimming run echoes every written line, and times it
// against `cat` of the same list into the same kind of pseudo-terminal. A
// reader thread drains the terminal side as fast as it can in both cases.
// Prints the bytes the layer sent per byte of list text and the time ratio.
//
// usage: kolvex_screen_echo_bench [LINES=100000] [REPEATS=5]
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "screen/terminal_form.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Trimmed entries as the echo shows them: name, two blanks, description;
// some continuation lines, a few long ones that wrap, a few with box or
// accented characters.
std::vector<std::string> makeLines(int count) {
  static const char* const words[] = {"archive",  "utility", "shareware", "door",   "game",
                                      "nodelist", "BBS",     "offline",   "reader", "ANSI",
                                      "editor",   "virus",   "scanner",   "v2.04",  "for DOS",
                                      "FidoNet",  "mailer",  "QWK",       "packer", "protocol"};
  std::mt19937 random(1994);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  char name[16];
  while (static_cast<int>(lines.size()) < count) {
    std::string description;
    const int wordCount = 3 + static_cast<int>(random() % 9);
    for (int i = 0; i < wordCount; ++i) {
      if (i > 0) description += ' ';
      description += words[random() % std::size(words)];
    }
    if (random() % 40 == 0) description += " \xC4\xC4 caf\x82 \xB0\xB1\xB2";
    if (random() % 25 == 0) {
      const std::string once = description;
      description.append(" ").append(once).append(" ").append(once);
    }
    std::snprintf(name, sizeof name, "FILE%04u.ZIP", static_cast<unsigned>(random() % 10000));
    lines.push_back(std::string(name) + "  " + description);
    if (random() % 3 == 0 && static_cast<int>(lines.size()) < count) {
      lines.push_back(std::string(14, ' ') + "continued " + description);
    }
  }
  return lines;
}

struct Drained {
  std::atomic<std::size_t> bytes{0};
  std::atomic<bool> done{false};
};

// Reads the terminal side until the program side is closed.
std::thread startReader(int master, Drained& drained) {
  return std::thread([master, &drained] {
    std::vector<char> buffer(1 << 20);
    while (true) {
      const ssize_t got = ::read(master, buffer.data(), buffer.size());
      if (got > 0) {
        drained.bytes += static_cast<std::size_t>(got);
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    drained.done = true;
  });
}

struct Pty {
  int master = -1;
  int slave = -1;
};

Pty openTerminal() {
  Pty pty;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    std::exit(1);
  }
  return pty;
}

struct Timed {
  double seconds = 0;
  // CPU time of the writing side alone (cat, or the thread that runs the
  // layer), user and system: what the shared machine's load disturbs least.
  double cpuSeconds = 0;
  std::size_t written = 0;   // bytes the program side wrote
  std::size_t received = 0;  // bytes the terminal side read
};

double secondsOf(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double threadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Timed runCat(const fs::path& list) {
  Pty pty = openTerminal();
  Drained drained;
  std::thread reader = startReader(pty.master, drained);
  const auto began = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pty.slave, STDOUT_FILENO);
    ::close(pty.slave);
    ::execlp("cat", "cat", list.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pty.slave);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  reader.join();
  Timed timed;
  timed.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  timed.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  timed.written = fs::file_size(list);
  timed.received = drained.bytes;
  ::close(pty.master);
  return timed;
}

// perOperation: the bytes of every operation leave once they are due, as
// with the layer's public operations; otherwise only when 64 KiB are
// buffered, which shows what the layer's own work costs apart from the
// writes.
Timed runLayer(const std::vector<std::string>& lines, bool perOperation) {
  Pty pty = openTerminal();
  Drained drained;
  std::thread reader = startReader(pty.master, drained);
  const auto began = Clock::now();
  const double cpuBefore = threadCpuSeconds();
  kolvex::screen::TerminalStart start;
  start.outputFd = pty.slave;
  start.cursorRow = 25;
  start.cursorColumn = 1;
  kolvex::screen::TerminalForm screen(start);
  std::size_t written = 0;
  // What every public operation does: the operation, then its bytes leave
  // when they are due (or, for comparison, only in 64 KiB pieces).
  const auto flush = [&] {
    const std::size_t buffered = screen.writer.pending.size();
    if (perOperation) {
      screen.flushIfDue();
    } else if (buffered >= 65536) {
      screen.flush();
    }
    if (screen.writer.pending.empty()) written += buffered;
  };
  screen.clear();
  flush();
  screen.setWindow(6, 25);
  flush();
  for (const std::string& line : lines) {
    screen.printText(line);
    screen.endLine();
    flush();
  }
  written += screen.writer.pending.size();
  screen.flush();
  const double cpuUsed = threadCpuSeconds() - cpuBefore;
  ::close(pty.slave);
  reader.join();
  Timed timed;
  timed.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  timed.cpuSeconds = cpuUsed;
  timed.written = written;
  timed.received = drained.bytes;
  ::close(pty.master);
  return timed;
}

// The best wall time and the best CPU time, each over all rounds.
void keepBest(Timed& best, const Timed& round, bool first) {
  if (first) {
    best = round;
    return;
  }
  best.seconds = std::min(best.seconds, round.seconds);
  best.cpuSeconds = std::min(best.cpuSeconds, round.cpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  const int lineCount = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::vector<std::string> lines = makeLines(lineCount);
  const fs::path list = fs::temp_directory_path() / ("kolvex_echo_" + std::to_string(::getpid()));
  {
    std::ofstream out(list, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  const double textBytes = static_cast<double>(fs::file_size(list));

  Timed bestCat;
  Timed bestLayer;
  Timed bestGathered;
  for (int round = 0; round < repeats; ++round) {
    const Timed cat = runCat(list);
    const Timed layer = runLayer(lines, true);
    const Timed gathered = runLayer(lines, false);
    keepBest(bestCat, cat, round == 0);
    keepBest(bestLayer, layer, round == 0);
    keepBest(bestGathered, gathered, round == 0);
  }
  fs::remove(list);

  const double bytesPerByte = static_cast<double>(bestLayer.written) / textBytes;
  const double timeRatio = bestLayer.seconds / bestCat.seconds;
  std::printf("lines echoed:            %d (%.0f bytes of list text)\n", lineCount, textBytes);
  std::printf("layer bytes sent:        %zu = %.4f per byte of text (goal <= 1.05)\n",
              bestLayer.written, bytesPerByte);
  std::printf("terminal received:       layer %zu, cat %zu bytes\n", bestLayer.received,
              bestCat.received);
  std::printf("time, best of %d:         layer %.3f s, cat %.3f s, ratio %.2f (goal <= 1.25)\n",
              repeats, bestLayer.seconds, bestCat.seconds, timeRatio);
  std::printf("cpu time of the writer:  layer %.3f s, cat %.3f s, ratio %.2f (goal <= 1.25)\n",
              bestLayer.cpuSeconds, bestCat.cpuSeconds, bestLayer.cpuSeconds / bestCat.cpuSeconds);
  std::printf("same bytes in 64 KiB writes: %.3f s, ratio %.2f to cat\n", bestGathered.seconds,
              bestGathered.seconds / bestCat.seconds);
  return 0;
}
