// Arbitrary bytes read as a list file, line by line with the end test before
// each line as the trimming pass reads: the lines delivered are those a
// plain reading of the line rules gives, however the host splits its reads,
// and the only refusal is a line over 32,766 characters.
//
// Input: one byte of settings (bit 0: the file is a character device, where
// Ctrl-Z is data; bits 1 to 7: how the host splits its reads, 0 for whole
// reads), one byte of a repeat count (repeatCount), then the content. The file holds the
// content's first byte that many times more, so that long lines need no
// long inputs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_files.h"
#include "fuzz_support.h"
#include "memory_file_system.h"

namespace kolvex::fuzz {
namespace {

constexpr char cr = 13;
constexpr char lf = 10;
constexpr char nul = 0;
constexpr char ctrlZ = 26;
constexpr FileNumber listNumber = 1;

struct Reading {
  std::vector<std::string> lines;
  std::optional<int> error;  // raised while reading the line after the last one
};

// The rules taken one byte at a time, over the whole content at once.
Reading referenceReading(std::string_view content, bool isDevice) {
  if (!isDevice) content = content.substr(0, content.find(ctrlZ));
  Reading reading;
  std::size_t at = 0;
  while (at < content.size()) {
    std::string line;
    while (at < content.size()) {
      const char byte = content[at++];
      if (byte == cr) {
        if (at < content.size() && content[at] == lf) ++at;
        break;
      }
      if (byte == lf) {
        line += lf;
        if (at < content.size() && content[at] == cr) {
          line += cr;
          ++at;
        }
      } else if (byte != nul) {
        line += byte;
      }
    }
    if (line.size() > longestLine) {
      reading.error = errors::IllegalFunctionCall;
      break;
    }
    reading.lines.push_back(std::move(line));
  }
  return reading;
}

// The rule a delivered line breaks, or nothing.
const char* brokenLineRule(const std::string& line, bool isDevice) {
  if (line.size() > longestLine) return "no line over 32,766 characters";
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == nul) return "no NUL in a line";
    if (line[at] == cr && (at == 0 || line[at - 1] != lf)) {
      return "a CR in a line only right after an LF";
    }
    if (!isDevice && line[at] == ctrlZ) return "nothing from a Ctrl-Z on in a disk file";
  }
  return nullptr;
}

Reading readThrough(bool isDevice, const std::string& detail) {
  Reading reading;
  const auto openError =
      raisedError([] { openLineFile("LIST.BBS", listNumber, LineFileMode::Reading); });
  require(!openError, "the list opens", shownError(openError));
  for (;;) {
    int atEnd = 0;
    const auto endTestError = raisedError([&] { atEnd = atEndOfFile(listNumber); });
    require(!endTestError, "the end test raises nothing on a readable file",
            detail + " gave " + shownError(endTestError));
    require(atEnd == 0 || atEnd == -1, "the end test answers -1 or 0", detail);
    if (atEnd == -1) break;
    std::string storage;
    LineText read;
    reading.error = raisedError([&] { read = readLine(listNumber, storage); });
    if (reading.error) break;
    std::string line(read.text);
    if (read.holdsLineBreaks != (line.find_first_of("\r\n") != std::string::npos)) {
      propertyBroken(
          "the reader tells whether a line holds CR or LF",
          detail + ", line " + std::to_string(reading.lines.size() + 1) + " " + shownBytes(line));
    }
    if (const char* rule = brokenLineRule(line, isDevice)) {
      propertyBroken(rule, detail + ", line " + std::to_string(reading.lines.size() + 1) + " " +
                               shownBytes(line));
    }
    reading.lines.push_back(std::move(line));
  }
  if (!reading.error) {
    int atEnd = 0;
    require(!raisedError([&] { atEnd = atEndOfFile(listNumber); }) && atEnd == -1,
            "the end stays the end", detail);
    const auto pastEnd = raisedError([&] {
      std::string line;
      readLine(listNumber, line);
    });
    require(pastEnd == errors::InputPastEndOfFile,
            "reading past the end raises Input past end of file",
            detail + " gave " + shownError(pastEnd));
  }
  return reading;
}

std::string firstDifference(const Reading& expected, const Reading& actual) {
  for (std::size_t at = 0; at < expected.lines.size() && at < actual.lines.size(); ++at) {
    if (expected.lines[at] != actual.lines[at]) {
      return "line " + std::to_string(at + 1) + ": expected " + shownBytes(expected.lines[at]) +
             ", read " + shownBytes(actual.lines[at]);
    }
  }
  return "expected " + std::to_string(expected.lines.size()) + " lines and " +
         shownError(expected.error) + ", read " + std::to_string(actual.lines.size()) +
         " lines and " + shownError(actual.error);
}

}  // namespace
}  // namespace kolvex::fuzz

using namespace kolvex::fuzz;

// The entry point libFuzzer calls, by its fixed name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
  static MemoryFileSystem host;
  InputReader input(data, size);
  const std::uint8_t settings = input.byte();
  const std::size_t repeats = repeatCount(input.byte());
  const std::string_view given = input.rest();
  std::string content;
  if (!given.empty()) content.assign(repeats, given.front());
  content += given;

  const bool isDevice = (settings & 1) != 0;
  host.files = {{"/LIST.BBS", content}};
  host.openedFileKind = isDevice ? kolvex::HostFileKind::Stream : kolvex::HostFileKind::RegularFile;
  host.shortReadSeed = settings >> 1;

  const std::string detail = std::string(isDevice ? "device" : "disk file") + " " +
                             shownBytes(content) + ", reads split by " +
                             std::to_string(host.shortReadSeed);
  const Reading expected = referenceReading(content, isDevice);
  const Reading actual = readThrough(isDevice, detail);
  kolvex::closeAllFiles();
  require(host.openHandles() == 0, "closing all files releases the handle", detail);

  require(actual.error == expected.error, "Illegal function call exactly for a line over the limit",
          detail + ": " + firstDifference(expected, actual));
  require(actual.lines == expected.lines, "the lines are those the reading rules give",
          detail + ": " + firstDifference(expected, actual));
  return 0;
}
