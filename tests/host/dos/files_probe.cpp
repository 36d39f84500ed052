// FPROBE.EXE: the line files of KOLVEX.EXE on DOS, driven from a DOSBox
// batch file. The command tail is an action letter and a name:
//   R NAME      reads every line and prints "LINES n";
//   W NAME n    writes n numbered lines of 60 characters and prints "WROTE";
//   K NAME      prints whether DOS opened NAME as a character device;
//   C AH DI ATTRIBUTES  raises INT 24h as DOS does for a critical error
//               (decimal values; the device header is the probe's own) and
//               prints "ANSWER a ERROR n": what the handler answered and
//               the run error of a write-out that met it.
// A run error prints "ERROR n" and ends with errorlevel n; the critical-error
// hook is taken for the whole run and given back on every way out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "files/host_errors.h"
#include "files/host_file_system.h"
#include "files/line_files.h"
#include "host/critical_errors.h"
#include "host/dos/dos_critical_errors.h"
#include "host/dos/dos_interrupts.h"
#include "support/dos_probe_output.h"

namespace {

using namespace kolvex;

using testing::decimal;
using testing::print;

[[noreturn]] void endWith(std::uint8_t status) {
  giveCriticalErrorsBack();
  std::_Exit(status);
}

[[noreturn]] void reportRunError(RunError error) {
  print("ERROR " + decimal(error.number) + "\r\n");
  // The files written so far reach the disk, as after a report of the program.
  closeAllFiles([](std::uint8_t) {});
  endWith(error.number);
}

// The next word of the tail, blanks before it skipped.
std::string_view nextWord(std::string_view& tail) {
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  const std::size_t end = std::min(tail.find_first_of(" \r"), tail.size());
  const std::string_view word = tail.substr(0, end);
  tail.remove_prefix(end);
  return word;
}

unsigned numberOf(std::string_view word) {
  unsigned value = 0;
  for (const char digit : word) value = value * 10 + static_cast<unsigned>(digit - '0');
  return value;
}

void readAll(std::string_view name) {
  openLineFile(name, 1, LineFileMode::Reading);
  unsigned lines = 0;
  std::string storage;
  while (atEndOfFile(1) == 0) {
    readLine(1, storage);
    ++lines;
  }
  closeAllFiles();
  print("LINES " + decimal(lines) + "\r\n");
}

void writeNumbered(std::string_view name, unsigned count) {
  openLineFile(name, 1, LineFileMode::Writing);
  for (unsigned line = 1; line <= count; ++line) {
    std::string text = decimal(line);
    text.resize(60, '.');
    writeLine(1, text);
  }
  closeAllFiles();
  print("WROTE\r\n");
}

void tellKind(std::string_view name) {
  HostFileSystem& host = hostFileSystem();
  const auto opened = host.openForReading(std::string(name));
  if (opened.failure != HostFailure::None) {
    print("NOT OPENED\r\n");
    return;
  }
  const auto kind = host.handleKind(opened.value);
  print(kind.failure == HostFailure::None && kind.value == HostFileKind::Stream ? "DEVICE\r\n"
                                                                                : "FILE\r\n");
  host.closeHandle(opened.value);
}

// A device header: the next driver, the attribute word, the entry points,
// the name.
struct DeviceHeader {
  std::uint32_t next = 0xFFFFFFFF;
  std::uint16_t attributes = 0;
  std::uint16_t strategy = 0;
  std::uint16_t interrupt = 0;
  char name[8] = {'L', 'P', 'T', '1', ' ', ' ', ' ', ' '};
};

void raiseCriticalError(std::uint8_t what, std::uint8_t errorCode, std::uint16_t attributes) {
  static DeviceHeader header;
  header.attributes = attributes;
  std::uint16_t ax = dos::word(what, 0);
  const std::uint16_t di = errorCode;
  const auto si = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&header));
  const std::uint16_t segment = dos::dataSegment();
  asm volatile("pushl %%ebp\n\tmovw %%bx, %%bp\n\tint $0x24\n\tpopl %%ebp"
               : "+a"(ax)
               : "b"(segment), "S"(si), "D"(di)
               : "ecx", "edx", "memory", "cc");
  const auto failure = takeRecordedCriticalError();
  if (!failure) {
    print("ANSWER " + decimal(dos::low(ax)) + " NOTHING RECORDED\r\n");
    return;
  }
  const Channel channel = (attributes & 0x8000U) != 0 && (what & 0x80U) != 0
                              ? Channel::CharacterDevice
                              : Channel::DiskFile;
  const std::uint8_t runError = runErrorForHostFailure(
      HostStep::WriteOut, LineFileMode::Writing, channel, hostFailureOfCriticalError(*failure));
  print("ANSWER " + decimal(dos::low(ax)) + " ERROR " + decimal(runError) + "\r\n");
}

}  // namespace

int main(int, char** arguments) {
  setRunErrorHandler(reportRunError);
  takeCriticalErrors();
  std::string_view tail = arguments[1];
  const std::string_view action = nextWord(tail);
  const std::string name(nextWord(tail));
  if (action == "R" || action == "r") {
    readAll(name);
  } else if (action == "W" || action == "w") {
    writeNumbered(name, numberOf(nextWord(tail)));
  } else if (action == "K" || action == "k") {
    tellKind(name);
  } else if (action == "C" || action == "c") {
    const auto what = static_cast<std::uint8_t>(numberOf(name));
    const auto errorCode = static_cast<std::uint8_t>(numberOf(nextWord(tail)));
    raiseCriticalError(what, errorCode, static_cast<std::uint16_t>(numberOf(nextWord(tail))));
  } else {
    print("USAGE\r\n");
    endWith(2);
  }
  endWith(0);
}
