// The whole program on a terminal with one fault in the file system under
// it: each fault gives its report and the key prompt, status 255, exactly
// the bytes the fault let through on disk, the list untouched, and the
// terminal as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "driver/command_tail.h"
#include "driver/run_driver.h"
#include "run_checks.h"
#include "runtime/scratch_directory.h"
#include "runtime/start_up.h"
#include "support/pty_terminal.h"
#include "support/recording_file_system.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t transferSize = 512;
constexpr int descColumn = 32;
constexpr const char* inputName = "FILES.BBS";
constexpr const char* outputName = "FILES.$$$";
constexpr std::string_view olderOutput = "AN OLDER RUN LEFT THIS\r\n";

// A few thousand lines, all far shorter than the transfer buffer: entry
// lines, continuation lines and empty lines.
std::string filesList() {
  std::string list;
  char line[128];
  for (int i = 1; i <= 3000; ++i) {
    if (i % 7 == 0) {
      list += "\r\n";
    } else if (i % 3 == 0) {
      std::snprintf(line, sizeof line, "%31s continued for entry %d\r\n", "", i - 1);
      list += line;
    } else {
      std::snprintf(line, sizeof line, "FILE%04d.ZIP %8d 01-02-94 Description number %d\r\n", i,
                    i * 37, i);
      list += line;
    }
  }
  return list;
}

// What the output holds once the fault has ended the run.
enum class OutputAfter {
  Absent,           // never created
  Empty,            // created, nothing written
  OlderContent,     // the older output, untouched
  WriteOutsBefore,  // every write-out before the failing one, and what that one stored
  LinesReadBefore,  // every line the reads before the failing one delivered whole
  Whole,            // the whole trimmed list
};

enum class Target { Input, Output };

struct FaultCase {
  const char* name;
  const char* operation;  // the host file system call that fails
  Target file;
  int onCall;  // 0: the last write-out, made while the files are closed
  HostFailure failure;
  std::size_t storedBytes;
  bool olderOutputThere;
  const char* message;
  OutputAfter output;
};

using Out = OutputAfter;

const FaultCase faultCases[] = {
    // Write-outs.
    {"ShortWriteIsDiskFull", "writeBytes", Target::Output, 40, HostFailure::None, 100, false,
     "Disk full", Out::WriteOutsBefore},
    {"NothingStoredIsDiskFull", "writeBytes", Target::Output, 40, HostFailure::None, 0, false,
     "Disk full", Out::WriteOutsBefore},
    {"NoSpaceIsDiskFull", "writeBytes", Target::Output, 40, HostFailure::NoSpace, 0, false,
     "Disk full", Out::WriteOutsBefore},
    {"FileTooLargeIsDiskFull", "writeBytes", Target::Output, 7, HostFailure::FileTooLarge, 300,
     false, "Disk full", Out::WriteOutsBefore},
    {"FirstWriteOutShort", "writeBytes", Target::Output, 1, HostFailure::None, 10, false,
     "Disk full", Out::WriteOutsBefore},
    {"LastWriteOutShortWhileClosing", "writeBytes", Target::Output, 0, HostFailure::None, 10, false,
     "Disk full", Out::WriteOutsBefore},
    {"WriteOutIoError", "writeBytes", Target::Output, 40, HostFailure::IoError, 0, false,
     "Device I/O error", Out::WriteOutsBefore},
    {"WriteOutIoErrorAfterPart", "writeBytes", Target::Output, 40, HostFailure::IoError, 200, false,
     "Device I/O error", Out::WriteOutsBefore},
    {"WriteOutAccessDenied", "writeBytes", Target::Output, 40, HostFailure::AccessDenied, 0, false,
     "Path/File access error", Out::WriteOutsBefore},
    {"WriteOutReadOnlyMedium", "writeBytes", Target::Output, 40, HostFailure::WriteProtected, 0,
     false, "Permission denied", Out::WriteOutsBefore},
    {"TruncateOfOlderOutputFails", "truncate", Target::Output, 1, HostFailure::IoError, 0, true,
     "Device I/O error", Out::OlderContent},
    // Reads.
    {"ReadIoError", "readBytes", Target::Input, 30, HostFailure::IoError, 0, false,
     "Device I/O error", Out::LinesReadBefore},
    {"FirstReadIoError", "readBytes", Target::Input, 1, HostFailure::IoError, 0, false,
     "Device I/O error", Out::LinesReadBefore},
    {"ReadAccessDenied", "readBytes", Target::Input, 30, HostFailure::AccessDenied, 0, false,
     "Path/File access error", Out::LinesReadBefore},
    // Opening the list.
    {"ListNotFound", "openForReading", Target::Input, 1, HostFailure::NotFound, 0, false,
     "File not found", Out::Absent},
    {"ListPathNotFound", "openForReading", Target::Input, 1, HostFailure::PathNotFound, 0, false,
     "Path not found", Out::Absent},
    {"ListTooManyOpenFiles", "openForReading", Target::Input, 1, HostFailure::TooManyOpenFiles, 0,
     false, "Too many files", Out::Absent},
    {"ListTooManyFilesInSystem", "openForReading", Target::Input, 1, HostFailure::TooManyOpenFiles,
     0, false, "Too many files", Out::Absent},
    {"ListAccessDenied", "openForReading", Target::Input, 1, HostFailure::AccessDenied, 0, false,
     "Path/File access error", Out::Absent},
    {"ListLocked", "openForReading", Target::Input, 1, HostFailure::InUse, 0, false,
     "Permission denied", Out::Absent},
    {"ListBusy", "openForReading", Target::Input, 1, HostFailure::InUse, 0, false,
     "Permission denied", Out::Absent},
    {"ListIoError", "openForReading", Target::Input, 1, HostFailure::IoError, 0, false,
     "Device I/O error", Out::Absent},
    {"ListOtherRefusal", "openForReading", Target::Input, 1, HostFailure::LinkNotFollowed, 0, false,
     "File not found", Out::Absent},
    // Making the output.
    {"CreateDirectoryFull", "createFile", Target::Output, 1, HostFailure::NoSpace, 0, false,
     "Too many files", Out::Absent},
    {"CreateAccessDenied", "createFile", Target::Output, 1, HostFailure::AccessDenied, 0, false,
     "Path/File access error", Out::Absent},
    {"CreateReadOnlyMedium", "createFile", Target::Output, 1, HostFailure::WriteProtected, 0, false,
     "Permission denied", Out::Absent},
    {"CreateNotFound", "createFile", Target::Output, 1, HostFailure::NotFound, 0, false,
     "File not found", Out::Absent},
    {"CreateTooManyOpenFiles", "createFile", Target::Output, 1, HostFailure::TooManyOpenFiles, 0,
     false, "Too many files", Out::Absent},
    {"ReopenCreatedAccessDenied", "openForWriting", Target::Output, 1, HostFailure::AccessDenied, 0,
     false, "Path/File access error", Out::Empty},
    {"ReopenCreatedNotFound", "openForWriting", Target::Output, 1, HostFailure::NotFound, 0, false,
     "File not found", Out::Empty},
    {"OlderOutputAccessDenied", "openForWriting", Target::Output, 1, HostFailure::AccessDenied, 0,
     true, "Path/File access error", Out::OlderContent},
    {"OlderOutputLocked", "openForWriting", Target::Output, 1, HostFailure::InUse, 0, true,
     "Permission denied", Out::OlderContent},
    {"OlderOutputPathNotFound", "openForWriting", Target::Output, 1, HostFailure::PathNotFound, 0,
     true, "Path not found", Out::OlderContent},
    {"OlderOutputTooManyOpenFiles", "openForWriting", Target::Output, 1,
     HostFailure::TooManyOpenFiles, 0, true, "Too many files", Out::OlderContent},
    // Closing, after the closing message and its pause.
    {"OutputCloseIoError", "closeHandle", Target::Output, 1, HostFailure::IoError, 0, false,
     "Device I/O error", Out::Whole},
    {"ListCloseIoError", "closeHandle", Target::Input, 1, HostFailure::IoError, 0, false,
     "Device I/O error", Out::Whole},
};

// gtest shows a failing case by its name rather than its bytes.
// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.name;
}

std::size_t writeOutCount(std::size_t bytes) {
  return (bytes + transferSize - 1) / transferSize;
}

// The trimmed lines of every input line that lies wholly in the list's
// first bytes, its CR LF included.
std::string linesWithin(const std::string& list, std::size_t bytes) {
  const std::size_t lastLineEnd = list.rfind("\r\n", bytes >= 2 ? bytes - 2 : 0);
  if (bytes < 2 || lastLineEnd == std::string::npos) return {};
  return trimmedList(std::string_view(list).substr(0, lastLineEnd + 2), descColumn);
}

std::optional<std::string> expectedOutput(const FaultCase& fault, const std::string& list) {
  const std::string trimmed = trimmedList(list, descColumn);
  const std::size_t failingCall =
      fault.onCall == 0 ? writeOutCount(trimmed.size()) : static_cast<std::size_t>(fault.onCall);
  switch (fault.output) {
    case Out::Absent:
      return std::nullopt;
    case Out::Empty:
      return std::string();
    case Out::OlderContent:
      return std::string(olderOutput);
    case Out::WriteOutsBefore:
      return trimmed.substr(0, (failingCall - 1) * transferSize + fault.storedBytes);
    case Out::LinesReadBefore:
      return linesWithin(list, (failingCall - 1) * transferSize);
    case Out::Whole:
      return trimmed;
  }
  return std::nullopt;
}

// The report: the message and its location on one row, or on two when it
// is longer than a row.
std::string reportText(const VirtualTerminal& terminal, int row, int& rowsTaken) {
  std::string text = terminal.cellText(row);
  rowsTaken = 1;
  if (text.back() == ' ' || row == terminal.rows()) return rightTrimmed(text);
  const std::string next = rightTrimmed(terminal.cellText(row + 1));
  if (next.empty()) return text;
  rowsTaken = 2;
  return text + next;
}

class RunUnderFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override { directory_ = makeShortScratchDirectory(); }
  void TearDown() override { fs::remove_all(directory_); }

  // The program under the fault in a child on the terminal. It starts when
  // go() is called, so that the settings can be read before it takes them.
  void startUnderFault(const FaultCase& fault) {
    ASSERT_EQ(::pipe(goPipe_), 0);
    const InjectedFault hostFault{
        fault.operation, fault.failure,
        fault.onCall == 0 ? static_cast<int>(writeOutCount(trimmedSize_)) : fault.onCall,
        fault.storedBytes, fault.file == Target::Input ? inputName : outputName};
    const std::string directory = directory_.string();
    const int goRead = goPipe_[0];
    const int goWrite = goPipe_[1];
    terminal_.startFunction(
        [hostFault, directory, goRead, goWrite]() -> int {
          ::close(goWrite);
          char go = 0;
          if (::read(goRead, &go, 1) != 1) return 101;
          ::close(goRead);
          if (::chdir(directory.c_str()) != 0) return 102;
          // No file written may grow past 100 MB, whatever goes wrong.
          const rlimit fileSize{100UL << 20, 100UL << 20};
          ::setrlimit(RLIMIT_FSIZE, &fileSize);
          static RecordingFileSystem faulty;  // puts itself in use
          faulty.faults.push_back(hostFault);
          setPlatformCommandTail(std::string(inputName) + " " + std::to_string(descColumn));
          startUp(runDriver);
        },
        {"TERM=xterm-256color", "COLORTERM", "NO87"});
    ::close(goPipe_[0]);
  }

  void go() {
    ASSERT_EQ(::write(goPipe_[1], "g", 1), 1);
    ::close(goPipe_[1]);
  }

  bool shows(std::string_view text) const {
    return rowStartingWith(terminal_.terminal(), text) != 0;
  }

  // Waits for the closing pause to begin, then cuts it short.
  void endThePause() {
    ASSERT_TRUE(terminal_.pumpUntil([&] { return waitingInPause(terminal_.childPid()); }, 10s))
        << terminal_.screenText();
    terminal_.sendKeys("x");
  }

  fs::path directory_;
  std::size_t trimmedSize_ = 0;
  int goPipe_[2] = {-1, -1};
  PtyTerminal terminal_{screenRows, screenColumns};
};

TEST_P(RunUnderFault, ReportsItAndLeavesWhatWasStored) {
  const FaultCase& fault = GetParam();
  const std::string list = filesList();
  trimmedSize_ = trimmedList(list, descColumn).size();
  writeFileBytes(directory_ / inputName, list);
  if (fault.olderOutputThere) writeFileBytes(directory_ / outputName, olderOutput);

  startUnderFault(fault);
  const std::string device = terminal_.deviceName();
  const std::string settingsBefore = terminalSettings(device);
  ASSERT_FALSE(settingsBefore.empty());
  go();

  ASSERT_TRUE(
      terminal_.pumpUntil([&] { return shows(keyPrompt) || shows(closingMessageLine); }, 20s))
      << terminal_.screenText();
  if (!shows(keyPrompt)) {
    endThePause();
    ASSERT_TRUE(terminal_.pumpUntil([&] { return shows(keyPrompt); }, 20s))
        << terminal_.screenText();
  }

  ASSERT_TRUE(terminal_.pumpUntil([&] { return waitingForKey(terminal_.childPid()); }, 10s));
  terminal_.sendKeys("k");
  const std::optional<ExitResult> ended = terminal_.waitForExit(10s);
  ASSERT_TRUE(ended.has_value()) << terminal_.screenText();
  EXPECT_FALSE(ended->signaled);
  EXPECT_EQ(ended->code, 255);

  const std::optional<std::string> expected = expectedOutput(fault, list);
  if (expected) {
    ASSERT_TRUE(fs::exists(directory_ / outputName));
    const std::string output = readFileBytes(directory_ / outputName);
    EXPECT_TRUE(output == *expected)
        << output.size() << " bytes on disk where " << expected->size() << " were let through";
  } else {
    EXPECT_FALSE(fs::exists(directory_ / outputName));
  }
  EXPECT_TRUE(readFileBytes(directory_ / inputName) == list);

  EXPECT_EQ(terminalSettings(device), settingsBefore);

  // The screen as the program left it.
  const VirtualTerminal& screen = terminal_.terminal();
  const int reportRow = rowStartingWith(screen, fault.message);
  ASSERT_NE(reportRow, 0) << terminal_.screenText();
  int reportRows = 0;
  const std::string report = reportText(screen, reportRow, reportRows);
  EXPECT_TRUE(
      std::regex_match(report, std::regex(std::string(fault.message) +
                                          " in line No line number in module KOLVEX   at address "
                                          "[0-9A-F]{4}:[0-9A-F]{4}")))
      << report;
  const int promptRow = reportRow + reportRows + 1;
  EXPECT_EQ(rightTrimmed(screen.cellText(promptRow - 1)), "") << terminal_.screenText();
  EXPECT_EQ(rightTrimmed(screen.cellText(promptRow)), keyPrompt) << terminal_.screenText();

  EXPECT_TRUE(screen.cursorVisible());
  // The shell goes on below the prompt. The program's cursor follows the
  // line ends of a report but not the terminal's wrap of a report longer
  // than a row, so after one of those it may stand a row higher.
  if (reportRows == 1) {
    EXPECT_EQ(screen.cursorRow(), promptRow + 1) << terminal_.screenText();
  } else {
    EXPECT_GE(screen.cursorRow(), promptRow) << terminal_.screenText();
    EXPECT_LE(screen.cursorRow(), promptRow + 1) << terminal_.screenText();
  }
  EXPECT_EQ(screen.cursorColumn(), 1);
  // Whatever is printed next wraps at the right margin again.
  terminal_.feed("\x1b[1;1H" + std::string(85, 'w'));
  EXPECT_EQ(screen.cellText(1), std::string(80, 'w'));
  EXPECT_EQ(screen.cellText(2).substr(0, 5), "wwwww");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 6);
}

INSTANTIATE_TEST_SUITE_P(Faults, RunUnderFault, ::testing::ValuesIn(faultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kolvex::testing
