// The layers below the driver on DOS, through the DOS build's own test
// programs on each engine, DOSBox and FreeDOS in qemu. FPROBE.EXE drives the line files: a missing
// file, a missing directory, a read-only drive, a full disk, a missing drive, DOS's devices and the
// critical-error answer. RPROBE.EXE drives the start-up checks, traps and handlers: the DOS
// version, a damaged memory block, the divide and overflow traps, the C++ library out of memory,
// DOS's Ctrl+C and the BIOS's break vectors, and every vector and DOS's break checking given back
// on each way out, with the errorlevel of each.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "dos_engines.h"
#include "dosbox_session.h"
#include "support/file_bytes.h"

namespace kolvex::testing::dos {
namespace {

namespace fs = std::filesystem;

struct FilesCase {
  const char* name;
  const char* command;
  const char* output;                   // its one line, without the line end
  const char* freeDosOutput = nullptr;  // where a DOS disk answers otherwise
};

// In order: the full disk's two cases write a file and read it back.
const FilesCase filesCases[] = {
    {"a missing file", "FPROBE R C:\\NOFILE.TXT", "ERROR 53"},
    {"a missing directory", "FPROBE R C:\\NODIR\\X.TXT", "ERROR 76"},
    {"a lower-case name", "FPROBE R c:\\data\\list.txt", "LINES 3"},
    {"a relative name", "FPROBE R data\\list.txt", "LINES 3"},
    {"a ten-letter directory sought as ACCOUNTI.NG", "FPROBE R ACCOUNTING\\LIST.TXT", "ERROR 76"},
    {"a wildcard", "FPROBE R DATA\\*.TXT", "ERROR 64"},
    {"a missing drive", "FPROBE R Q:\\X.TXT", "ERROR 68"},
    {"a file read from a read-only drive", "FPROBE R D:\\IN.TXT", "LINES 1"},
    // DOSBox refuses the opening for writing as access denied, and reports
    // the refused create of a new file as file not found; FreeDOS's
    // write-protected floppy raises a critical error, failed, for both.
    {"a file written on a read-only drive", "FPROBE W D:\\IN.TXT 1", "ERROR 75", "ERROR 70"},
    {"a new file on a read-only drive", "FPROBE W D:\\NEW.TXT 1", "ERROR 53", "ERROR 70"},
    {"a full disk", "FPROBE W A:\\OUT.TXT 200", "ERROR 61"},
    {"what reached the full disk", "FPROBE R A:\\OUT.TXT", "LINES 67"},
    {"a directory opened as a file", "FPROBE R C:\\DATA", "ERROR 75"},
    {"NUL written", "FPROBE W NUL 5", "WROTE"},
    {"NUL in a directory", "FPROBE W C:\\DATA\\NUL 5", "WROTE"},
    {"NUL as a device", "FPROBE K NUL", "DEVICE"},
    {"CON as a device", "FPROBE K CON", "DEVICE"},
    {"a file as a file", "FPROBE K C:\\DATA\\LIST.TXT", "FILE"},
    {"CON written", "FPROBE W CON 1", "WROTE"},
    {"KYBD: as standard input", "FPROBE R KYBD: < C:\\DATA\\LIST.TXT", "LINES 3"},
    {"PIPE:", "FPROBE R PIPE:", "ERROR 80"},
    {"SCRN: read", "FPROBE R SCRN:", "ERROR 54"},
    // INT 24h raised as DOS raises it (AH, DI and the device attributes in
    // decimal): Fail answered, the run error of a write-out.
    {"a write-protected disk", "FPROBE C 57 0 0", "ANSWER 3 ERROR 70"},
    {"a disk not ready", "FPROBE C 56 2 0", "ANSWER 3 ERROR 71"},
    {"an unknown medium", "FPROBE C 56 7 0", "ANSWER 3 ERROR 72"},
    {"a printer out of paper", "FPROBE C 185 9 32768", "ANSWER 3 ERROR 27"},
    {"a printer not ready", "FPROBE C 185 2 32768", "ANSWER 3 ERROR 24"},
    {"a write fault", "FPROBE C 185 10 32768", "ANSWER 3 ERROR 25"},
    {"Ignore where Fail is not allowed", "FPROBE C 32 2 0", "ANSWER 0 ERROR 71"},
};

struct RuntimeCase {
  const char* name;
  // The DOS version set for this case and those after it ("2.10"), or
  // empty: DOSBox's VER SET, FreeDOS's VERSION= in CONFIG.SYS.
  const char* version;
  const char* command;
  const char* output;  // its lines joined by single blanks
  int errorlevel;
  // Why FreeDOS cannot show the case, or nullptr.
  const char* notOnFreeDos = nullptr;
};

// In order: each DOS version set holds for the cases after it.
const RuntimeCase runtimeCases[] = {
    // R6004, the start-up report of a DOS below 3.10, which lacks calls
    // KOLVEX.EXE makes.
    {"DOS 2.00", "2.00", "RPROBE V", "ERROR 154 4", 255},
    {"DOS 2.10", "2.10", "RPROBE V", "ERROR 154 4", 255},
    {"DOS 3.00", "3.00", "RPROBE V", "ERROR 154 4", 255},
    {"DOS 3.10", "3.10", "RPROBE V", "RAN", 0},
    {"DOS 3.30", "3.30", "RPROBE V", "RAN", 0},
    {"DOS 5.00", "5.00", "RPROBE V", "RAN", 0},
    // DOS 1 knows no errorlevel; the batch file sees the one left from
    // before.
    {"DOS 1", "1.00", "RPROBE V", "", 0},
    {"a damaged memory block", "5.00", "RPROBE A", "ERROR 152 3", 255,
     "FreeDOS's kernel, as a DOS does, halts the machine on the damaged chain"},
    {"an orderly end", "", "RPROBE", "TAKEN GIVEN BACK", 130},
    {"a divide fault", "", "RPROBE D", "TAKEN ERROR 16 11 GIVEN BACK", 255},
    {"an overflow trap", "", "RPROBE O", "TAKEN ERROR 16 6 GIVEN BACK", 255},
    {"the library out of memory", "", "RPROBE M", "TAKEN ERROR 16 7 GIVEN BACK", 255},
    {"Ctrl+C and the BIOS break", "", "RPROBE C", "TAKEN RETURNED GIVEN BACK", 130},
};

std::string withoutCarriageReturns(const std::string& text) {
  std::string kept;
  for (const char c : text) {
    if (c != '\r') kept += c;
  }
  return kept;
}

std::string firstLines(const std::string& output) {
  std::string lines = withoutCarriageReturns(output);
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

// Every line followed by a blank, but the last.
std::string joinedLines(const std::string& output) {
  std::string joined = withoutCarriageReturns(output);
  for (char& c : joined) {
    if (c == '\n') c = ' ';
  }
  if (!joined.empty() && joined.back() == ' ') joined.pop_back();
  return joined;
}

// FPROBE's lines: the number, dots to 60 characters, CR LF.
std::string probeLines(int count) {
  std::string lines;
  for (int number = 1; number <= count; ++number) {
    std::string line = std::to_string(number);
    line.resize(60, '.');
    lines += line + "\r\n";
  }
  return lines;
}

class DosProbes : public OnEachDosEngine {};

// The engine's letter for a drive of the table: FreeDOS's read-only drive
// is a write-protected floppy in B: (D: is the harness's), its full disk
// a small hard disk E:. Only a word's first letter names a drive: the D:
// of KYBD: stays.
std::string onEngine(std::string command, DosEngine engine) {
  if (engine != DosEngine::FreeDos) return command;
  for (const auto& [from, to] : {std::pair{"D:", "B:"}, std::pair{"A:", "E:"}}) {
    for (std::size_t at = command.find(from); at != std::string::npos;
         at = command.find(from, at + 1)) {
      if (at == 0 || command[at - 1] == ' ') command.replace(at, 2, to);
    }
  }
  return command;
}

TEST_P(DosProbes, LineFiles) {
  const fs::path probe = dosProbeDirectory() / "FPROBE.EXE";
  if (!fs::exists(probe)) GTEST_SKIP() << probe << " is not built: tools/dos-check.sh builds it";
  DosSession session = this->session();
  session.files = {{"FPROBE.EXE", readFileBytes(probe)},
                   {"DATA/LIST.TXT", "one\r\ntwo\r\nthree\r\n"}};
  if (onFreeDos()) {
    ExtraDrive readOnly{'B', "", {{"IN.TXT", "kept\r\n"}}, ""};
    readOnly.writeProtected = true;
    ExtraDrive full{'E', "", {}, ""};
    full.freeBytes = 4096;
    session.drives = {readOnly, full};
  } else {
    // A: has 4,096 bytes free, every other cluster marked bad.
    session.drives = {{'D', "-t cdrom", {{"IN.TXT", "kept\r\n"}}, ""},
                      {'A', "", {}, floppyImage("", "", 4)}};
  }
  for (const FilesCase& probeCase : filesCases) {
    session.runCapturing(onEngine(probeCase.command, engine()));
  }
  session.run(onEngine("COPY A:\\OUT.TXT C:\\STORED.TXT > NUL", engine()));
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  for (std::size_t index = 0; index < std::size(filesCases); ++index) {
    const FilesCase& probeCase = filesCases[index];
    const char* output = onFreeDos() && probeCase.freeDosOutput != nullptr ? probeCase.freeDosOutput
                                                                           : probeCase.output;
    EXPECT_EQ(firstLines(result.outputs.at(index)), output)
        << probeCase.name << ": " << probeCase.command;
  }
  // The lines written before the disk filled are on it, byte for byte: its
  // four clusters hold the first 4,096 bytes.
  const auto stored = fileOf(result, "STORED.TXT");
  ASSERT_TRUE(stored.has_value()) << "the full disk's file was not copied off";
  ASSERT_GE(stored->size(), 4096u) << "the full disk holds less than its 4,096 bytes";
  EXPECT_EQ(stored->substr(0, 4096), probeLines(200).substr(0, 4096))
      << "the full disk does not hold the first 4,096 bytes written";
}

TEST_P(DosProbes, StartUpChecksTrapsAndHandlers) {
  const fs::path probe = dosProbeDirectory() / "RPROBE.EXE";
  if (!fs::exists(probe)) GTEST_SKIP() << probe << " is not built: tools/dos-check.sh builds it";
  // DOSBox sets the version between commands; FreeDOS only as it boots,
  // so it runs a session for each version.
  std::vector<DosSession> sessions;
  std::vector<std::pair<std::size_t, std::size_t>> probeAt;  // session, command
  for (const RuntimeCase& probeCase : runtimeCases) {
    const std::string version = probeCase.version;
    if (sessions.empty() || (onFreeDos() && !version.empty())) {
      sessions.push_back(session());
      sessions.back().files = {{"RPROBE.EXE", readFileBytes(probe)}};
      if (onFreeDos() && !version.empty()) sessions.back().configLines = {"VERSION=" + version};
    }
    DosSession& current = sessions.back();
    if (onFreeDos() && probeCase.notOnFreeDos != nullptr) {
      probeAt.emplace_back(sessions.size() - 1, std::string::npos);
      continue;
    }
    if (!onFreeDos() && !version.empty()) {
      const std::size_t dot = version.find('.');
      current.run("ver set " + version.substr(0, dot) + " " +
                  std::to_string(std::stoi(version.substr(dot + 1))));
    }
    probeAt.emplace_back(sessions.size() - 1, current.commands.size());
    current.runCapturing(probeCase.command);
  }
  std::vector<DosSessionResult> results;
  for (const DosSession& each : sessions) {
    results.push_back(runDosSession(each));
    ASSERT_TRUE(results.back().completed) << results.back().dosboxLog;
  }
  for (std::size_t index = 0; index < std::size(runtimeCases); ++index) {
    const RuntimeCase& probeCase = runtimeCases[index];
    const auto [at, command] = probeAt[index];
    if (command == std::string::npos) {
      std::cout << "left out on FreeDOS: " << probeCase.name << ": " << probeCase.notOnFreeDos
                << "\n";
      continue;
    }
    EXPECT_EQ(joinedLines(results[at].outputs.at(command)), probeCase.output) << probeCase.name;
    EXPECT_EQ(results[at].errorlevels.at(command), probeCase.errorlevel) << probeCase.name;
  }
}

KOLVEX_ON_EACH_DOS_ENGINE(DosProbes);

}  // namespace
}  // namespace kolvex::testing::dos
