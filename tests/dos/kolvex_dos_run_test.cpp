// KOLVEX.EXE on each DOS engine, DOSBox and FreeDOS in qemu: what a
// sysop's batch file gets from a run, the result files byte for byte, the
// errorlevels, the messages, the screen the display buffer holds and the
// keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "dos_engines.h"
#include "dosbox_session.h"
#include "support/file_bytes.h"
#include "support/whole_run_screens.h"
#include "support/worked_example.h"

namespace kolvex::testing::dos {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::workedExample;
using testing::workedExampleTrimmed;

// The pause, in timer ticks of about 55 ms.
constexpr long pauseTicks = 91;

// What the program draws last before its pause and before its key
// prompt's wait: KEYCUE watches the screen for them (KOLVEX.EXE polls the
// BIOS for its keys and its time, so nothing else shows these moments).
const std::string closingLastLine = "(no postal address is published)";
const std::string keyPrompt = "Hit any key to return to system";

// The key prompt throws away what comes in its first moment, which the
// prompt's cue may not have outlasted: a key each quarter second until the
// batch file has gone past the run (it then writes ENDED.TXT).
void answerKeyPrompt(DosBox& dosbox) {
  for (int tries = 0; tries < 40 && !dosbox.waitForFile("ENDED.TXT", 0s); ++tries) {
    dosbox.typeKeys({"k"});
    dosbox.waitForFile("ENDED.TXT", 250ms);
  }
}

DosEngine engineOf(DosEngine engine) {
  return engine;
}
template <typename Case>
DosEngine engineOf(const std::tuple<DosEngine, Case>& param) {
  return std::get<0>(param);
}

// Param is the engine, or the engine and a case of a table.
template <typename Param>
class KolvexDosOn : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    if (const std::string missing = engineMissing(engine()); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
    if (!fs::exists(kolvexDosExe())) {
      GTEST_SKIP() << kolvexDosExe() << " is not built: tools/dos-check.sh builds it";
    }
  }

  DosEngine engine() const { return engineOf(this->GetParam()); }
  bool onFreeDos() const { return engine() == DosEngine::FreeDos; }

  // A session with KOLVEX.EXE on C: beside the files.
  DosSession session(DriveFiles files = {}) const {
    DosSession made;
    made.engine = engine();
    made.files = std::move(files);
    made.files["KOLVEX.EXE"] = readFileBytes(kolvexDosExe());
    return made;
  }

  // The files a session left on C:, without the program itself.
  static DriveFiles filesLeft(const DosSessionResult& result) {
    DriveFiles files = result.files;
    files.erase("KOLVEX.EXE");
    return files;
  }
};

using KolvexDos = KolvexDosOn<DosEngine>;

TEST_P(KolvexDos, WorkedExampleByteForByte) {
  DosSession run = session({{"FILES.BBS", workedExample}});
  run.run("KOLVEX files.bbs 32 > RUN.LOG");
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, std::vector<int>{0});
  const DriveFiles files = filesLeft(result);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.at("FILES.$$$"), workedExampleTrimmed);
  EXPECT_EQ(files.at("FILES.BBS"), workedExample);
  // Each written line is echoed, in order, after the status lines.
  const std::string& shown = files.at("RUN.LOG");
  const std::size_t status = shown.find(" The New Filename I'm Creating: FILES.$$$\r\n");
  ASSERT_NE(status, std::string::npos) << shown;
  EXPECT_NE(shown.find(workedExampleTrimmed, status), std::string::npos) << shown;
}

// The closing pause is for a reader of the screen: into a file or NUL the
// run ends right after its closing message; on the screen it waits its 91
// ticks.
TEST_P(KolvexDos, PausesOnlyOnTheScreen) {
  DosSession run = session({{"FILES.BBS", workedExample}});
  run.recordTicks().run("KOLVEX FILES.BBS 32 > RUN.LOG").recordTicks();
  run.run("KOLVEX FILES.BBS 32 > NUL").recordTicks();
  run.run("KOLVEX FILES.BBS 32").recordTicks();
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  ASSERT_EQ(result.ticks.size(), 4u);
  EXPECT_LT(result.ticks[1] - result.ticks[0], 18) << "into a file";
  EXPECT_LT(result.ticks[2] - result.ticks[1], 18) << "into NUL";
  EXPECT_GE(result.ticks[3] - result.ticks[2], pauseTicks - 1) << "on the screen";
  EXPECT_LT(result.ticks[3] - result.ticks[2], pauseTicks + 18) << "on the screen";
  EXPECT_EQ(filesLeft(result).at("FILES.$$$"), workedExampleTrimmed);
}

// Through a pipe the output is the plain form, as into a file, with no pause.
TEST_P(KolvexDos, PipedOutputIsThePlainForm) {
  DosSession run = session({{"FILES.BBS", workedExample}});
  run.recordTicks().runCapturing("KOLVEX FILES.BBS 32 | MORE").recordTicks();
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  const std::string& shown = result.outputs.at(1);
  const std::size_t status = shown.find(" The New Filename I'm Creating: FILES.$$$\r\n");
  ASSERT_NE(status, std::string::npos) << shown;
  EXPECT_NE(shown.find(workedExampleTrimmed, status), std::string::npos) << shown;
  ASSERT_EQ(result.ticks.size(), 2u);
  EXPECT_LT(result.ticks[1] - result.ticks[0], 18);
  EXPECT_EQ(filesLeft(result).at("FILES.$$$"), workedExampleTrimmed);
}

// Names are found whatever their case; a ten-letter directory name is
// DOS's eight letters, a dot and the rest, as DOS itself makes of it.
TEST_P(KolvexDos, FindsNamesWhateverTheirCase) {
  DosSession run = session({{"AREA/ACCOUNTI.NG/FILES.BBS", workedExample}});
  run.run("KOLVEX area\\accounting\\files.bbs 32 > NUL");
  run.run("KOLVEX c:\\AREA\\Accounting\\FILES.bbs 32 > NUL");
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, (std::vector<int>{0, 0}));
  EXPECT_EQ(filesLeft(result), (DriveFiles{{"AREA/ACCOUNTI.NG/FILES.BBS", workedExample},
                                           {"AREA/ACCOUNTI.NG/FILES.$$$", workedExampleTrimmed}}));
}

TEST_P(KolvexDos, ReplacesAnExistingOutputAndEmptiesItForAnEmptyList) {
  DosSession run = session({{"FILES.BBS", workedExample},
                            {"FILES.$$$", std::string(5000, 'z')},
                            {"EMPTY.BBS", ""},
                            {"EMPTY.$$$", "old content\r\n"}});
  run.run("KOLVEX FILES.BBS 32 > NUL").run("KOLVEX EMPTY.BBS 32 > NUL");
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, (std::vector<int>{0, 0}));
  EXPECT_EQ(filesLeft(result).at("FILES.$$$"), workedExampleTrimmed);
  EXPECT_EQ(filesLeft(result).at("EMPTY.$$$"), "");
}

// The longest lines a list may hold, two entries and a continuation in a
// row, all within the one 64 KB data segment with the line store, the
// files' buffers and the screen's: into a file, into NUL and on the
// screen, each run trims them whole.
TEST_P(KolvexDos, TrimsTheLongestLinesIntoEveryOutput) {
  constexpr std::size_t longest = 32766;
  std::string entry = "LONGEST.ZIP     12345 01-01-95  ";
  entry += std::string(longest - entry.size(), 'd');
  const std::string continuation = std::string(33, ' ') + std::string(longest - 33, 'c');
  const std::string trimmedEntry = entry.substr(0, 12) + "  " + entry.substr(31);
  const std::string list = entry + "\r\n" + entry + "\r\n" + continuation + "\r\n";
  const std::string trimmed = trimmedEntry + "\r\n" + trimmedEntry + "\r\n" + continuation + "\r\n";
  const std::vector<std::string> outputs = {"> RUN.LOG", "> NUL", ""};
  DosSession run = session({{"FILES.BBS", list}});
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    run.run("KOLVEX FILES.BBS 32 " + outputs[index]);
    run.run("COPY FILES.$$$ RUN" + std::to_string(index) + ".$$$ > NUL");
  }
  run.timeout = 240s;
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  const DriveFiles files = filesLeft(result);
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    EXPECT_EQ(result.errorlevels.at(2 * index), 0) << outputs[index];
    const std::string name = "RUN" + std::to_string(index) + ".$$$";
    ASSERT_TRUE(files.contains(name)) << outputs[index];
    EXPECT_TRUE(files.at(name) == trimmed) << outputs[index] << ": " << files.at(name).size()
                                           << " bytes, " << trimmed.size() << " expected";
  }
  EXPECT_TRUE(files.at("RUN.LOG").find(trimmed) != std::string::npos);
  EXPECT_EQ(files.at("FILES.BBS"), list);
}

TEST_P(KolvexDos, UsageTextForHelpAndMissingBlank) {
  struct Case {
    std::string tail;
    int errorlevel;
  };
  // Only a help word asks for the text; a list without its column must
  // fail, or `IF ERRORLEVEL 1` would not stop a batch file that goes on to
  // copy the old result over the list.
  const std::vector<Case> cases = {
      {"", 0},   {"?", 0},  {"-?", 0}, {"/?", 0},        {"-h", 0},
      {"/h", 0}, {"-H", 0}, {"/H", 0}, {"FILES.BBS", 2}, {"files.bbs\t32", 2},
      {"-h1", 2}};
  DosSession run = session();
  for (const Case& c : cases) run.runCapturing("KOLVEX " + c.tail);
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const std::string& output = result.outputs.at(index);
    EXPECT_EQ(result.errorlevels.at(index), cases[index].errorlevel)
        << '|' << cases[index].tail << '|';
    EXPECT_EQ(output.find("\r\nKOLVEX v0.01, "), 0u) << output;
    EXPECT_NE(output.find("KOLVEX c:\\files\\accounting\\files.bbs 32\r\n"), std::string::npos)
        << output;
  }
  EXPECT_TRUE(filesLeft(result).empty());
}

struct FailureCase {
  std::string name;
  std::string tail;
  std::string message;
  bool outputExists;
  std::string freeDosMessage = "";  // where a DOS disk answers otherwise
};

// Failure messages name the case, not its bytes.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
  return out << c.name;
}

class FailingDosRun : public KolvexDosOn<std::tuple<DosEngine, FailureCase>> {};

TEST_P(FailingDosRun, ReportsEndsWith255AndLeavesTheInput) {
  const FailureCase& c = std::get<1>(GetParam());
  DosSession run = session({{"FILES.BBS", workedExample}, {"X.$$$", workedExample}});
  std::string tail = c.tail;
  if (onFreeDos()) {
    // R: is a write-protected floppy in B:, the full disk a small hard disk.
    ExtraDrive readOnly{'B', "", {{"FILES.BBS", workedExample}}, ""};
    readOnly.writeProtected = true;
    ExtraDrive full{'E', "", {{"FILES.BBS", numberedList(200)}}, ""};
    full.freeBytes = 4096;
    run.drives = {readOnly, full};
    for (const auto& [from, to] : {std::pair{"R:", "B:"}, std::pair{"A:", "E:"}}) {
      if (tail.compare(0, 2, from) == 0) tail.replace(0, 2, to);
    }
  } else {
    // R: takes no writes, as a CD-ROM.
    run.drives = {{'R', "-t cdrom", {{"FILES.BBS", workedExample}}, ""},
                  {'A', "", {}, floppyImage("FILES.BBS", numberedList(200), 4)}};
  }
  const std::string& message =
      onFreeDos() && !c.freeDosMessage.empty() ? c.freeDosMessage : c.message;
  run.run("KOLVEX " + tail + " > RUN.LOG");
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, std::vector<int>{255});
  const DriveFiles files = filesLeft(result);
  EXPECT_NE(files.at("RUN.LOG").find("\r\n" + message), std::string::npos) << files.at("RUN.LOG");
  EXPECT_EQ(files.count("FILES.$$$"), c.outputExists ? 1u : 0u);
  EXPECT_EQ(files.at("FILES.BBS"), workedExample);
  EXPECT_EQ(files.at("X.$$$"), workedExample);
}

const FailureCase failureCases[] = {
    FailureCase{"MissingInput", "NOSUCH.BBS 32", "File not found", false},
    FailureCase{"MissingDirectory", "NODIR\\FILES.BBS 32", "Path not found", false},
    FailureCase{"NameWithoutDot", "FILES 32", "Illegal function call", false},
    FailureCase{"ColumnTooLarge", "FILES 40000", "Overflow", false},
    // A batch file takes %% for one %.
    FailureCase{"TypeMismatch", "FILES.BBS 1.5%%", "Type mismatch", false},
    FailureCase{"OutputIsTheInput", "X.$$$ 32", "File already open", false},
    FailureCase{"ColumnBelowOne", "FILES.BBS 0", "Illegal function call", true},
    FailureCase{"BadFileName", "FI+ES.BBS 32", "Bad file name", false},
    FailureCase{"NoSuchDrive", "Q:FILES.BBS 32", "Device unavailable", false},
    // DOSBox's CD-ROM drive answers the create of the result with
    // "file not found"; a write-protected floppy's critical error,
    // failed, is "access denied" to the program.
    FailureCase{"ReadOnlyResult", "R:\\FILES.BBS 32", "File not found", false, "Permission denied"},
    FailureCase{"FullDisk", "A:\\FILES.BBS 32", "Disk full", false}};

std::string failureName(const ::testing::TestParamInfo<std::tuple<DosEngine, FailureCase>>& param) {
  return std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(DosBox, FailingDosRun,
                         ::testing::Combine(::testing::Values(DosEngine::DosBox),
                                            ::testing::ValuesIn(failureCases)),
                         failureName);
INSTANTIATE_TEST_SUITE_P(FreeDos, FailingDosRun,
                         ::testing::Combine(::testing::Values(DosEngine::FreeDos),
                                            ::testing::ValuesIn(failureCases)),
                         failureName);

// Each device failure as a real DOS kernel reports it, held beside what
// KOLVEX.EXE makes of it: CRITLOG makes the same kind of call on the same
// drive and writes what DOS handed its critical-error handler, so that a
// change in what DOS reports shows as that, not as a wrong message.
// DOSBox's own DOS raises no critical error at all.
struct DeviceFailureCase {
  std::string name;
  ExtraDrive drive;
  std::string critlog;
  std::string reported;  // CRITLOG's output
  std::vector<std::string> tails;
  std::string message;
};

std::ostream& operator<<(std::ostream& out, const DeviceFailureCase& c) {
  return out << c.name;
}

ExtraDrive floppyDrive(bool noDisk, bool writeProtected) {
  ExtraDrive drive{'B', "", {}, ""};
  if (!noDisk) drive.files = {{"FILES.BBS", workedExample}};
  drive.noDisk = noDisk;
  drive.writeProtected = writeProtected;
  return drive;
}

ExtraDrive nearlyFullDisk() {
  ExtraDrive drive{'E', "", {{"FILES.BBS", numberedList(200)}}, ""};
  drive.freeBytes = 4096;
  return drive;
}

const DeviceFailureCase deviceFailureCases[] = {
    // A general failure (0Ch) in a read (38h: disk, failing allowed) is a
    // device I/O error, also where the name rules ask for the drive's
    // current directory first.
    {"EmptyFloppyDrive",
     floppyDrive(true, false),
     "R B:\\FILES.BBS",
     "INT24 AH=38 DI=0C ATTR=08C2\r\nCARRY AX=0003\r\n",
     {"B:\\FILES.BBS 32", "B:FILES.BBS 32"},
     "Device I/O error"},
    {"WriteProtectedFloppy",
     floppyDrive(false, true),
     "W B:\\NEW.TXT",
     "INT24 AH=39 DI=00 ATTR=08C2\r\nCARRY AX=0005\r\n",
     {"B:\\FILES.BBS 32"},
     "Permission denied"},
    // A full disk is no critical error: the write stores fewer bytes.
    {"FullDisk",
     nearlyFullDisk(),
     "W E:\\NEW.TXT",
     "CARRY AX=001D\r\n",
     {"E:\\FILES.BBS 32"},
     "Disk full"},
    {"NoSuchDrive",
     {'E', "", {}, ""},
     "D Q:",
     "CARRY AX=000F\r\n",
     {"Q:\\FILES.BBS 32", "Q:FILES.BBS 32"},
     "Device unavailable"},
};

class DeviceFailureOnDos : public KolvexDosOn<std::tuple<DosEngine, DeviceFailureCase>> {};

TEST_P(DeviceFailureOnDos, IsTheRunErrorForWhatDosReported) {
  if (!onFreeDos()) GTEST_SKIP() << "DOSBox's DOS raises no critical error";
  const DeviceFailureCase& c = std::get<1>(GetParam());
  DosSession run = session({{"FILES.BBS", workedExample}});
  run.drives = {c.drive};
  run.runCapturing("CRITLOG " + c.critlog);
  for (const std::string& tail : c.tails) run.runCapturing("KOLVEX " + tail);
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.outputs.at(0), c.reported) << "DOS reports this failure otherwise now";
  for (std::size_t index = 0; index < c.tails.size(); ++index) {
    SCOPED_TRACE(c.tails[index]);
    EXPECT_EQ(result.errorlevels.at(index + 1), 255);
    EXPECT_NE(result.outputs.at(index + 1).find("\r\n" + c.message + " in line"), std::string::npos)
        << result.outputs.at(index + 1);
  }
}

std::string deviceFailureName(
    const ::testing::TestParamInfo<std::tuple<DosEngine, DeviceFailureCase>>& param) {
  return std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(DosBox, DeviceFailureOnDos,
                         ::testing::Combine(::testing::Values(DosEngine::DosBox),
                                            ::testing::ValuesIn(deviceFailureCases)),
                         deviceFailureName);
INSTANTIATE_TEST_SUITE_P(FreeDos, DeviceFailureOnDos,
                         ::testing::Combine(::testing::Values(DosEngine::FreeDos),
                                            ::testing::ValuesIn(deviceFailureCases)),
                         deviceFailureName);

// With too little memory left the run says how much it needs and ends
// with 255, and DOS's memory is as it was: the next command runs. The
// figure is true: with that much left the run goes through.
TEST_P(KolvexDos, TooLittleMemoryIsOneLineAndTheFigureIsTrue) {
  DosSession tooLittle = session({{"FILES.BBS", workedExample}});
  tooLittle.run("LEAVEMEM 80").runCapturing("KOLVEX FILES.BBS 32").run("ECHO after> AFTER.TXT");
  const DosSessionResult refused = runDosSession(tooLittle);
  ASSERT_TRUE(refused.completed) << refused.dosboxLog;
  EXPECT_EQ(refused.errorlevels.at(0), 0) << "LEAVEMEM could not leave 80 KB";
  EXPECT_EQ(refused.errorlevels.at(1), 255);
  const std::string& said = refused.outputs.at(1);
  const std::string before = "KOLVEX needs ";
  const std::string after = " KB of free conventional memory\r\n";
  ASSERT_EQ(said.compare(0, before.size(), before), 0) << said;
  ASSERT_GT(said.size(), before.size() + after.size()) << said;
  ASSERT_EQ(said.compare(said.size() - after.size(), after.size(), after), 0) << said;
  const int needed = std::stoi(said.substr(before.size()));
  EXPECT_GT(needed, 80);
  EXPECT_EQ(filesLeft(refused).count("FILES.$$$"), 0u);
  EXPECT_EQ(filesLeft(refused).count("AFTER.TXT"), 1u) << "the next command did not run";

  DosSession enough = session({{"FILES.BBS", workedExample}});
  enough.run("LEAVEMEM " + std::to_string(needed)).run("KOLVEX FILES.BBS 32 > NUL");
  const DosSessionResult fitted = runDosSession(enough);
  ASSERT_TRUE(fitted.completed) << fitted.dosboxLog;
  EXPECT_EQ(fitted.errorlevels, (std::vector<int>{0, 0}))
      << "the run did not fit in the " << needed << " KB it asked for";
  EXPECT_EQ(filesLeft(fitted).at("FILES.$$$"), workedExampleTrimmed);

  DosSession lessThanThat = session({{"FILES.BBS", workedExample}});
  lessThanThat.run("LEAVEMEM " + std::to_string(needed - 2)).runCapturing("KOLVEX FILES.BBS 32");
  const DosSessionResult lacking = runDosSession(lessThanThat);
  ASSERT_TRUE(lacking.completed) << lacking.dosboxLog;
  EXPECT_EQ(lacking.errorlevels, (std::vector<int>{0, 255}));
  EXPECT_EQ(lacking.outputs.at(1), said) << "the figure is not the same two KB less";
}

TEST_P(KolvexDos, ShippedExampleTrims) {
  DosSession run = session(
      {{"FILES.BBS", readFileBytes(fs::path(KOLVEX_SOURCE_DIR) / "examples" / "FILES.BBS")}});
  run.run("KOLVEX FILES.BBS 32 > NUL");
  const DosSessionResult result = runDosSession(run);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, std::vector<int>{0});
  const std::string trimmed = filesLeft(result).at("FILES.$$$");
  EXPECT_EQ(trimmed.find("PKZ204G.EXE   PKZIP v2.04g"), 0u) << trimmed;
  EXPECT_NE(trimmed.find("\r\n                               Compresses, extracts"),
            std::string::npos);
}

// The display buffer after a run holds the same cells as the Linux
// terminal after the same run: both are held to one table.
class SharedDosScreen : public KolvexDosOn<std::tuple<DosEngine, WholeRunScreen>> {};

TEST_P(SharedDosScreen, EveryCellAsTheTableHasIt) {
  const WholeRunScreen& scene = std::get<1>(GetParam());
  DriveFiles files;
  for (const auto& [name, bytes] : scene.files) files[name] = bytes;
  DosSession run = session(files);
  run.withKeyboard = scene.ending != WholeRunScreen::Ending::AtOnce;
  run.watchedTexts = {scene.ending == WholeRunScreen::Ending::AtTheKeyPrompt ? keyPrompt
                                                                             : closingLastLine};
  run.run("CLS");
  for (int row = 1; row <= scene.numberedRowsBefore; ++row)
    run.run("ECHO row " + std::to_string(row));
  run.dumpScreen("BEFORE");
  std::string line = "KOLVEX";
  for (const std::string& argument : scene.arguments) line += " " + argument;
  if (scene.outputToFile) line += " > RUN.LOG";
  run.run(line).dumpScreen("AFTER").run("ECHO ended> ENDED.TXT");
  DosBox dosbox(run);
  if (scene.ending == WholeRunScreen::Ending::AfterThePause) {
    ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the pause did not begin";
    dosbox.typeKeys({"x"});
  } else if (scene.ending == WholeRunScreen::Ending::AtTheKeyPrompt) {
    ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the key prompt did not show";
    answerKeyPrompt(dosbox);
  }
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  const DosScreen& before = result.screens.at("BEFORE");
  const DosScreen& screen = result.screens.at("AFTER");
  ASSERT_EQ(screen.rows, 25);
  ASSERT_EQ(screen.columns, 80);
  for (int row = 1; row <= 25; ++row) {
    const std::string& text = scene.rows[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(screen.rowText(row), text + std::string(80 - text.size(), ' '))
        << "row " << row << "\n"
        << screen.text();
    std::string wrongColumns;
    for (int column = 1; column <= 80; ++column) {
      const auto [foreground, background] = wholeRunColours(scene, row, column);
      if (screen.foreground(row, column) != foreground ||
          screen.background(row, column) != background) {
        wrongColumns += " " + std::to_string(column);
      }
    }
    EXPECT_EQ(wrongColumns, "") << "colours of row " << row;
  }
  EXPECT_EQ(screen.cursorRow, scene.cursorRow);
  EXPECT_EQ(screen.cursorColumn, scene.cursorColumn);
  // The cursor is shown again, in the shape it had before the run.
  EXPECT_FALSE(screen.cursorHidden());
  EXPECT_EQ(screen.cursorStartLine, before.cursorStartLine);
  EXPECT_EQ(screen.cursorEndLine, before.cursorEndLine);
  EXPECT_EQ(screen.border, 0);
}

std::string sceneName(
    const ::testing::TestParamInfo<std::tuple<DosEngine, WholeRunScreen>>& param) {
  return std::string(std::get<1>(param.param).name);
}

INSTANTIATE_TEST_SUITE_P(DosBox, SharedDosScreen,
                         ::testing::Combine(::testing::Values(DosEngine::DosBox),
                                            ::testing::ValuesIn(wholeRunScreens())),
                         sceneName);
INSTANTIATE_TEST_SUITE_P(FreeDos, SharedDosScreen,
                         ::testing::Combine(::testing::Values(DosEngine::FreeDos),
                                            ::testing::ValuesIn(wholeRunScreens())),
                         sceneName);

// A display set to 43 or 50 rows is kept: the status rows and the echo
// window stand where they stand on 25 rows, the rows below stay blank.
TEST_P(KolvexDos, KeepsA43Or50RowDisplay) {
  const WholeRunScreen& closing = wholeRunScreens().front();
  // qemu's VGA BIOS makes 50 rows of a 43-row request: only DOSBox shows 43.
  for (const int rows : onFreeDos() ? std::vector<int>{50} : std::vector<int>{43, 50}) {
    DosSession run = session({{"FILES.BBS", numberedList(30)}});
    run.run("SETROWS " + std::to_string(rows)).run("KOLVEX FILES.BBS 32").dumpScreen("AFTER");
    const DosSessionResult result = runDosSession(run);
    ASSERT_TRUE(result.completed) << result.dosboxLog;
    const DosScreen& screen = result.screens.at("AFTER");
    EXPECT_EQ(screen.rows, rows);
    for (int row = 1; row <= rows; ++row) {
      const std::string text = row <= 25 ? closing.rows[static_cast<std::size_t>(row - 1)] : "";
      EXPECT_EQ(screen.rowText(row), text + std::string(80 - text.size(), ' '))
          << rows << " rows, row " << row << "\n"
          << screen.text();
    }
    EXPECT_EQ(screen.cursorRow, 24);
  }
}

// What the run makes of numberedList's lines: the name, two blanks, the
// description from column 32.
std::string numberedListTrimmed(int lines) {
  std::string trimmed;
  const std::string list = numberedList(lines);
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find("\r\n", at);
    const std::string line = list.substr(at, end - at);
    trimmed += line.substr(0, 12) + "  " + line.substr(31) + "\r\n";
    at = end + 2;
  }
  return trimmed;
}

// A run broken off leaves whole lines: the first lines of the result.
::testing::AssertionResult wholeLinesOf(const std::string& written, const std::string& whole) {
  if (whole.compare(0, written.size(), written) != 0) {
    return ::testing::AssertionFailure() << "not the start of the result";
  }
  if (!written.empty() && written.substr(written.size() - 2) != "\r\n") {
    return ::testing::AssertionFailure() << "ends inside a line";
  }
  return ::testing::AssertionSuccess();
}

// A long list: the run still trims it when the keys come.
constexpr int bigListLines = 20000;

TEST_P(KolvexDos, BreakDuringThePassKeepsWholeLines) {
  DosSession run = session({{"BIG.BBS", numberedList(bigListLines)}});
  run.withKeyboard = true;
  run.watchedTexts = {keyPrompt};
  run.run("KOLVEX BIG.BBS 32").run("ECHO ended> ENDED.TXT");
  DosBox dosbox(run);
  ASSERT_TRUE(dosbox.waitForFile("BIG.$$$", 30s)) << "the run did not start";
  dosbox.typeKeys({"ctrl+Scroll_Lock"});
  ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the key prompt did not show";
  answerKeyPrompt(dosbox);
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels.at(0), 130);
  const std::string written = filesLeft(result).at("BIG.$$$");
  const std::string whole = numberedListTrimmed(bigListLines);
  EXPECT_LT(written.size(), whole.size()) << "the break came after the run";
  EXPECT_TRUE(wholeLinesOf(written, whole));
}

// Ctrl held from before the pause and the break key pressed during it:
// that key going down ends the pause, and the run ends with "*Break*"
// where the cursor stood, then the key prompt, whose line ends on the
// bottom row scroll the whole screen. DOSBox 0.74 sends the Pause key's
// own codes (E1h 1Dh 45h) for Ctrl+Pause, never the E0h 46h of
// Ctrl+Break, so the break key is Scroll Lock, the same code without the
// prefix. Ctrl goes down before the run, while TAKETICK waits for a key:
// the ticks then bracket only the run of a short list, whose pass, unlike
// a long list's, takes a few ticks even with every core busy. DOSBox
// repeats the last key put down, a modifier too, from half a second on,
// and each repeat would end the pause at once; the Ctrl+X that TAKETICK
// takes goes down and up after Ctrl, and so stops the repeat, as it would
// on a real keyboard.
TEST_P(KolvexDos, BreakDuringThePauseShowsTheBreakAndEndsWith130) {
  const std::string list = "    one line\r\n    and another\r\n";
  DosSession run = session({{"SMALL.BBS", list}});
  run.withKeyboard = true;
  run.watchedTexts = {closingLastLine, keyPrompt};
  run.run("TAKETICK").recordTicks().run("KOLVEX SMALL.BBS 32").recordTicks();
  run.run("ECHO ended> ENDED.TXT").dumpScreen("AFTER");
  DosBox dosbox(run);
  ASSERT_TRUE(dosbox.waitForCue("K", 30s)) << "TAKETICK did not ask for a key";
  dosbox.holdKey("ctrl");
  dosbox.typeKeys({"x"});
  ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the pause did not begin";
  dosbox.typeKeys({"Scroll_Lock"});
  dosbox.releaseKey("ctrl");
  ASSERT_TRUE(dosbox.waitForCue("S2", 30s)) << "the key prompt did not show";
  answerKeyPrompt(dosbox);
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels.at(0), 0x2d) << "TAKETICK did not get the Ctrl+X";
  EXPECT_EQ(result.errorlevels.at(2), 130);
  EXPECT_EQ(filesLeft(result).at("SMALL.$$$"), list);
  const DosScreen& screen = result.screens.at("AFTER");
  EXPECT_EQ(screen.rowText(23), "*Break*" + std::string(73, ' ')) << screen.text();
  EXPECT_EQ(screen.rowText(24).substr(0, 32), "Hit any key to return to system ") << screen.text();
  EXPECT_NE(screen.rowText(1).substr(16, 6), "KOLVEX") << screen.text();
  ASSERT_EQ(result.ticks.size(), 2u);
  EXPECT_LT(result.ticks[1] - result.ticks[0], pauseTicks) << "the break did not end the pause";
}

// Ctrl+Num Lock holds the run; Shift does not let it go on, any ordinary
// key does, and neither that key nor Ctrl+Num Lock reaches the shell.
TEST_P(KolvexDos, SuspendHoldsTheRunUntilAnOrdinaryKey) {
  DosSession run = session({{"BIG.BBS", numberedList(bigListLines)}});
  run.withKeyboard = true;
  run.run("KOLVEX BIG.BBS 32").run("CHOICE /C:ay > NUL");
  DosBox dosbox(run);
  ASSERT_TRUE(dosbox.waitForFile("BIG.$$$", 30s)) << "the run did not start";
  dosbox.typeKeys({"ctrl+Num_Lock", "shift", "a"});
  // With the key taken, CHOICE waits for one and gets y; with a passed
  // on, CHOICE takes it at once and the errorlevel shows it.
  ASSERT_TRUE(dosbox.waitForCue("K", 60s)) << "CHOICE did not ask for a key";
  dosbox.typeKeys({"y"});
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, (std::vector<int>{0, 2}));
  EXPECT_EQ(filesLeft(result).at("BIG.$$$"), numberedListTrimmed(bigListLines));
}

// A key that ends the pause is left for the shell: the next program reads it.
TEST_P(KolvexDos, KeyEndingThePauseIsLeftForTheShell) {
  DosSession run = session({{"FILES.BBS", numberedList(2)}});
  run.withKeyboard = true;
  run.watchedTexts = {closingLastLine};
  run.recordTicks().run("KOLVEX FILES.BBS 32").recordTicks().run("CHOICE /C:xy > NUL");
  run.run("ECHO ended> ENDED.TXT");
  DosBox dosbox(run);
  ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the pause did not begin";
  dosbox.typeKeys({"x"});
  // Were the key taken away, CHOICE would wait; it gets another, which
  // shows as the wrong errorlevel instead of a hang.
  if (!dosbox.waitForFile("ENDED.TXT", 30s)) dosbox.typeKeys({"y"});
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels.at(1), 0);
  EXPECT_EQ(result.errorlevels.at(3), 1) << "the key was not left for the shell";
  ASSERT_EQ(result.ticks.size(), 2u);
  EXPECT_LT(result.ticks[1] - result.ticks[0], pauseTicks) << "the key did not end the pause";
}

// Ctrl+C in the closing pause ends it as any key does, and is no break:
// the run ends with 0, the batch file goes on without a "Terminate batch
// job" question, and no ^C is left for the shell or the next program.
TEST_P(KolvexDos, CtrlCEndsThePauseAndReachesNoShell) {
  const std::vector<bool> pacings =
      onFreeDos() ? std::vector<bool>{false, true} : std::vector<bool>{false};
  for (const bool paced : pacings) {
    SCOPED_TRACE(paced ? "paced keyboard" : "back-to-back scan codes");
    DosSession run = session({{"FILES.BBS", numberedList(2)}});
    run.withKeyboard = true;
    run.pacedKeyboard = paced;
    // A "Terminate batch job" question waits for ever: a short limit.
    run.timeout = 45s;
    run.watchedTexts = {closingLastLine};
    run.recordTicks().run("KOLVEX FILES.BBS 32").recordTicks().run("CHOICE /C:xy > NUL");
    run.run("ECHO ended> ENDED.TXT");
    DosBox dosbox(run);
    ASSERT_TRUE(dosbox.waitForCue("S1", 30s)) << "the pause did not begin";
    dosbox.typeKeys({"ctrl+c"});
    // A ^C left over would answer CHOICE at once; without one it asks.
    if (dosbox.waitForCue("K", 30s)) dosbox.typeKeys({"y"});
    const DosSessionResult result = dosbox.finish();
    ASSERT_TRUE(result.completed) << result.dosboxLog;
    EXPECT_EQ(result.errorlevels.at(1), 0);
    EXPECT_EQ(result.errorlevels.at(3), 2) << "CHOICE got something other than the y typed";
    ASSERT_EQ(result.ticks.size(), 2u);
    EXPECT_LT(result.ticks[1] - result.ticks[0], pauseTicks) << "Ctrl+C did not end the pause";
  }
}

// Ctrl+C during a long list's run is no break either: the list is
// trimmed whole and the batch file goes on.
TEST_P(KolvexDos, CtrlCDuringTheRunLeavesItWhole) {
  DosSession run = session({{"BIG.BBS", numberedList(bigListLines)}});
  run.withKeyboard = true;
  // A "Terminate batch job" question waits for ever: a short limit.
  run.timeout = 45s;
  run.run("KOLVEX BIG.BBS 32").run("ECHO ended> ENDED.TXT");
  DosBox dosbox(run);
  ASSERT_TRUE(dosbox.waitForFile("BIG.$$$", 30s)) << "the run did not start";
  dosbox.typeKeys({"ctrl+c"});
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels.at(0), 0);
  EXPECT_TRUE(filesLeft(result).at("BIG.$$$") == numberedListTrimmed(bigListLines))
      << filesLeft(result).at("BIG.$$$").size() << " bytes written";
}

// The break key mid-run: whole lines, errorlevel 130, "*Break*" on the
// screen with the key prompt on the row right below it, and no "^C". In
// qemu the key is Ctrl+Pause, whose E0h 46h E0h C6h comes back to back
// or paced as a keyboard sends it; DOSBox 0.74 sends the Pause key's own
// codes for it, so there it is Ctrl+Scroll Lock.
TEST_P(KolvexDos, BreakKeyMidRunShowsTheBreakAndEndsWith130) {
  const std::vector<bool> pacings =
      onFreeDos() ? std::vector<bool>{false, true} : std::vector<bool>{false};
  for (const bool paced : pacings) {
    SCOPED_TRACE(paced ? "paced keyboard" : "back-to-back scan codes");
    DosSession run = session({{"BIG.BBS", numberedList(bigListLines)}});
    run.withKeyboard = true;
    run.pacedKeyboard = paced;
    run.timeout = 60s;
    run.watchedTexts = {keyPrompt};
    run.run("CLS").run("KOLVEX BIG.BBS 32").dumpScreen("AFTER").run("ECHO ended> ENDED.TXT");
    DosBox dosbox(run);
    ASSERT_TRUE(dosbox.waitForFile("BIG.$$$", 30s)) << "the run did not start";
    dosbox.typeKeys({onFreeDos() ? "ctrl+Pause" : "ctrl+Scroll_Lock"});
    // Without the prompt the run went on: what it left shows how.
    const bool prompted = dosbox.waitForCue("S1", 30s);
    if (prompted) answerKeyPrompt(dosbox);
    const DosSessionResult result = dosbox.finish();
    EXPECT_TRUE(prompted) << "the key prompt did not show";
    ASSERT_TRUE(result.completed) << result.dosboxLog;
    EXPECT_EQ(result.errorlevels.at(1), 130);
    const std::string written = filesLeft(result).at("BIG.$$$");
    const std::string whole = numberedListTrimmed(bigListLines);
    EXPECT_LT(written.size(), whole.size()) << "the break came after the run";
    EXPECT_TRUE(wholeLinesOf(written, whole));
    const DosScreen& screen = result.screens.at("AFTER");
    int breakRow = 0;
    for (int row = 1; row <= screen.rows; ++row) {
      EXPECT_EQ(screen.rowText(row).find("^C"), std::string::npos) << "row " << row << "\n"
                                                                   << screen.text();
      if (screen.rowText(row).compare(0, 7, "*Break*") == 0) breakRow = row;
    }
    ASSERT_NE(breakRow, 0) << screen.text();
    ASSERT_LT(breakRow, screen.rows) << screen.text();
    EXPECT_EQ(screen.rowText(breakRow + 1).substr(0, 31), keyPrompt) << screen.text();
  }
}

KOLVEX_ON_EACH_DOS_ENGINE(KolvexDos);

}  // namespace
}  // namespace kolvex::testing::dos
