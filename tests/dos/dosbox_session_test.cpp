// The session runner and the DOS helpers on each engine's own commands:
// what the KOLVEX.EXE tests rely on, checked where no program of ours can
// be at fault.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "dos_engines.h"
#include "dosbox_session.h"

namespace kolvex::testing::dos {
namespace {

using namespace std::chrono_literals;

// Both suites add nothing to their base, whose session() gives a test a DosSession to fill in and
// whose onFreeDos() tells it which engine it has. Tests that type keys go in the second.
class DosSessionOn : public OnEachDosEngine {};
class DosKeyboardOn : public OnEachDosEngine {};

// The counter is an int because a char could never reach 256 and the loop would not end. The
// result holds NUL, CR, LF and 1Ah, DOS's end-of-text mark, so a copy made as text would stop
// after 26 bytes.
std::string everyByte() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

TEST_P(DosSessionOn, TellsEveryErrorlevelApart) {
  DosSession session = this->session();
  // An errorlevel is one byte, so 255 is the highest. Neighbours such as 1 and 2 or 254 and 255
  // show a reading that is off by one, and those from 128 up one that takes the byte as signed.
  const int levels[] = {0, 1, 2, 37, 128, 130, 254, 255};
  for (const int level : levels) session.run("EXITWITH " + std::to_string(level));
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  // Must stop the test when it fails, as the loop below indexes both lists by the same number.
  ASSERT_EQ(result.errorlevels.size(), std::size(levels));
  for (std::size_t index = 0; index < std::size(levels); ++index) {
    EXPECT_EQ(result.errorlevels[index], levels[index]) << index;
  }
}

TEST_P(DosSessionOn, GivesBackTheFilesOfCByteForByteAndNoneOfItsOwn) {
  DosSession session = this->session();
  session.files = {{"ALL.BIN", everyByte()}, {"AREA1/FILES.BBS", "A.ZIP  x\r\n\x1a"}};
  session.run("COPY /B ALL.BIN COPY.BIN > NUL");
  session.run("MD AREA2");
  // AREA2 has to exist by now, hence the MD before it. /B copies by the file's length, so the 1Ah
  // at the end of FILES.BBS goes along.
  session.run("COPY /B AREA1\\FILES.BBS AREA2\\FILES.BBS > NUL");
  // One copy that works and two that must end with 1: a source that does not exist, and no
  // arguments at all. X.BIN is missing from the expected files, so the failed copy may not leave
  // an empty one behind.
  session.run("BUFCOPY ALL.BIN AREA2\\ALL.CPY").run("BUFCOPY NOSUCH.BIN X.BIN").run("BUFCOPY");
  session.dumpScreen("S1").recordTicks();
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  const DriveFiles expected = {{"ALL.BIN", everyByte()},
                               {"COPY.BIN", everyByte()},
                               {"AREA1/FILES.BBS", "A.ZIP  x\r\n\x1a"},
                               {"AREA2/FILES.BBS", "A.ZIP  x\r\n\x1a"},
                               {"AREA2/ALL.CPY", everyByte()}};
  // The maps are compared whole, so a stray file fails the test as a missing one does. That is how
  // the screen dump and TICKS.TXT are shown to stay off C:.
  EXPECT_EQ(result.files, expected);
  // Eight entries for eight commands: COPY, MD, COPY, three BUFCOPYs, then the screen dump and the
  // tick record, which count as commands too.
  EXPECT_EQ(result.errorlevels, (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 0}));
}

TEST_P(DosSessionOn, CapturesTheOutputOfACommand) {
  DosSession session = this->session();
  session.files = {{"LIST.TXT", "line one\r\nline two\r\n"}};
  session.runCapturing("TYPE LIST.TXT").run("ECHO not captured").runCapturing("ECHO hello");
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.outputs.at(0), "line one\r\nline two\r\n");
  // Outputs are numbered by command, not by capture: the uncaptured ECHO keeps its place with an
  // empty string, and the last ECHO is number 2.
  EXPECT_EQ(result.outputs.at(1), "");
  EXPECT_EQ(result.outputs.at(2), "hello\r\n");
}

TEST_P(DosSessionOn, ReadsTheTextScreenAndItsCursor) {
  DosSession session = this->session();
  session.run("CLS").run("ECHO first row").run("ECHO second row").dumpScreen("SHOWN");
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  ASSERT_EQ(result.screens.count("SHOWN"), 1u);
  const DosScreen& screen = result.screens.at("SHOWN");
  EXPECT_EQ(screen.videoMode, 3);
  EXPECT_EQ(screen.rows, 25);
  EXPECT_EQ(screen.columns, 80);
  // CLS puts the cursor in the top left corner, so the first ECHO lands on row 1. Rows come back
  // at full width: 9 characters and 71 blanks make 80.
  EXPECT_EQ(screen.rowText(1), "first row" + std::string(71, ' '));
  EXPECT_EQ(screen.rowText(2), "second row" + std::string(70, ' '));
  EXPECT_EQ(screen.rowText(3), std::string(80, ' '));
  EXPECT_EQ(screen.attribute(1, 1), 0x07);
  EXPECT_EQ(screen.attribute(25, 80), 0x07);
  // Two lines were written from row 1, so the cursor waits at the start of row 3. The dump must
  // neither print nor move it.
  EXPECT_EQ(screen.cursorRow, 3);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_FALSE(screen.cursorHidden());
  EXPECT_EQ(screen.border, 0);
}

TEST_P(DosSessionOn, ReadsScreensOfEveryRowCount) {
  DosSession session = this->session();
  // qemu's VGA BIOS sets no 350-line mode, so its 8x8 font gives 50 rows
  // where an EGA-style 43 is asked for: only DOSBox can show 43.
  const std::vector<int> counts =
      onFreeDos() ? std::vector<int>{50, 25} : std::vector<int>{43, 50, 25};
  for (const int rows : counts) {
    session.run("SETROWS " + std::to_string(rows)).run("ECHO rows " + std::to_string(rows));
    session.dumpScreen("R" + std::to_string(rows));
  }
  // Comes last so that errorlevels.back() is its own, and after the dumps so that it cannot
  // disturb them.
  session.run("SETROWS 30");
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  for (const int rows : counts) {
    const DosScreen& screen = result.screens.at("R" + std::to_string(rows));
    EXPECT_EQ(screen.rows, rows);
    EXPECT_EQ(screen.columns, 80);
    // The blank at the end is the eighth character: "rows 50 " is 5 + 2 + 1.
    EXPECT_EQ(screen.rowText(1).substr(0, 8), "rows " + std::to_string(rows) + " ");
    EXPECT_EQ(screen.cursorRow, 2) << rows;
  }
  EXPECT_EQ(result.errorlevels.back(), 1) << "SETROWS took a row count it cannot set";
}

TEST_P(DosSessionOn, RecordsTheTimerTicks) {
  DosSession session = this->session();
  session.recordTicks().run("EXITWITH 0").recordTicks();
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  ASSERT_EQ(result.ticks.size(), 2u);
  EXPECT_GT(result.ticks[0], 0);
  // Equal counts are allowed, since both records can fall within one tick. The upper limit below
  // is 90 ticks, about five seconds at some 18 ticks a second.
  EXPECT_GE(result.ticks[1], result.ticks[0]);
  EXPECT_LT(result.ticks[1] - result.ticks[0], 18 * 5);
}

TEST_P(DosSessionOn, KillsASessionThatHangsAtItsTimeLimit) {
  DosSession session = this->session();
  session.timeout = 3s;
  // PAUSE waits for a key, and no key ever comes to a session without a keyboard.
  session.run("PAUSE").run("EXITWITH 3");
  const auto started = std::chrono::steady_clock::now();
  const DosSessionResult result = runDosSession(session);
  EXPECT_FALSE(result.completed);
  // The seven seconds beyond the limit leave room for starting the engine and killing it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  // PAUSE never returned, so it has no errorlevel either; a 3 in second place would mean that the
  // batch file got past it.
  EXPECT_EQ(result.errorlevels, (std::vector<int>{-1, -1}));
}

TEST_P(DosSessionOn, SessionsSideBySideKeepToThemselves) {
  const auto sessionNamed = [this](const std::string& name) {
    DosSession session = this->session();
    session.files = {{"NAME.TXT", name + "\r\n"}};
    session.run("COPY NAME.TXT " + name + ".TXT > NUL").runCapturing("TYPE NAME.TXT");
    return runDosSession(session);
  };
  // launch::async gives each session a thread of its own; the default policy may put off the call
  // until get(), and the two would then run in turn. Both use the name NAME.TXT with different
  // contents, so a shared drive C: would show.
  auto first = std::async(std::launch::async, sessionNamed, "FIRST");
  auto second = std::async(std::launch::async, sessionNamed, "SECOND");
  const DosSessionResult one = first.get();
  const DosSessionResult two = second.get();
  ASSERT_TRUE(one.completed && two.completed) << one.dosboxLog << two.dosboxLog;
  EXPECT_EQ(one.files, (DriveFiles{{"NAME.TXT", "FIRST\r\n"}, {"FIRST.TXT", "FIRST\r\n"}}));
  EXPECT_EQ(two.files, (DriveFiles{{"NAME.TXT", "SECOND\r\n"}, {"SECOND.TXT", "SECOND\r\n"}}));
  EXPECT_EQ(one.outputs.at(1), "FIRST\r\n");
  EXPECT_EQ(two.outputs.at(1), "SECOND\r\n");
}

TEST_P(DosSessionOn, ExtraDrivesAreMountedWithTheirOptions) {
  if (onFreeDos())
    GTEST_SKIP() << "DOSBox's mount options; FreeDOS's drives: ExtraDrivesOfAMachine";
  DosSession session = this->session();
  session.drives = {{'D', "", {{"IN.TXT", "on D\r\n"}}, ""},
                    {'R', "-t cdrom", {{"RO.TXT", "ro\r\n"}}, ""},
                    {'A', "", {}, floppyImage("FULL.TXT", std::string(6000, 'f'), 4)}};
  session.run("COPY D:\\IN.TXT D:\\OUT.TXT > NUL").runCapturing("TYPE R:\\RO.TXT");
  // This copy is judged by the files of R: at the end, which must be unchanged, not by its
  // errorlevel.
  session.run("COPY D:\\IN.TXT R:\\OUT.TXT > NUL");
  session.runCapturing("TYPE A:\\FULL.TXT").run("BUFCOPY A:\\FULL.TXT A:\\TWO.TXT");
  // The same source copied to a roomy drive: its success shows that the copy before it failed for
  // want of space, not in reading the floppy.
  session.run("BUFCOPY A:\\FULL.TXT D:\\FULL.TXT");
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.driveFiles.at('D'), (DriveFiles{{"IN.TXT", "on D\r\n"},
                                                   {"OUT.TXT", "on D\r\n"},
                                                   {"FULL.TXT", std::string(6000, 'f')}}));
  EXPECT_EQ(result.outputs.at(1), "ro\r\n");
  EXPECT_EQ(result.outputs.at(3), std::string(6000, 'f'));
  EXPECT_EQ(result.errorlevels.at(4), 1) << "the floppy took 6,000 bytes in 4,096 free";
  EXPECT_EQ(result.errorlevels.at(5), 0);
  EXPECT_EQ(result.driveFiles.at('R'), (DriveFiles{{"RO.TXT", "ro\r\n"}}));
}

// The drives of a PC in qemu: a further hard disk, a write-protected
// floppy in B: and a small hard disk with 4,096 bytes left.
TEST_P(DosSessionOn, ExtraDrivesOfAMachine) {
  if (!onFreeDos())
    GTEST_SKIP() << "qemu's drives; DOSBox's: ExtraDrivesAreMountedWithTheirOptions";
  DosSession session = this->session();
  session.files = {{"SIX.TXT", std::string(6000, 'f')}};
  ExtraDrive floppy{'B', "", {{"RO.TXT", "ro\r\n"}}, ""};
  floppy.writeProtected = true;
  ExtraDrive small{'F', "", {}, ""};
  small.freeBytes = 4096;
  // The hard disks stand in the order of their letters, E: before F:, because DOS hands the
  // letters out in order; the floppy between them takes none of these.
  session.drives = {{'E', "", {{"IN.TXT", "on E\r\n"}}, ""}, floppy, small};
  session.run("COPY E:\\IN.TXT E:\\OUT.TXT > NUL").runCapturing("TYPE B:\\RO.TXT");
  // The 6-byte file goes first and must fit, which shows that F: takes writes before the
  // 6,000-byte one is refused.
  session.run("BUFCOPY E:\\IN.TXT F:\\IN.TXT").run("BUFCOPY SIX.TXT F:\\SIX.TXT");
  const DosSessionResult result = runDosSession(session);
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.driveFiles.at('E'),
            (DriveFiles{{"IN.TXT", "on E\r\n"}, {"OUT.TXT", "on E\r\n"}}));
  EXPECT_EQ(result.outputs.at(1), "ro\r\n");
  EXPECT_EQ(result.errorlevels.at(2), 0);
  EXPECT_EQ(result.errorlevels.at(3), 1) << "the small disk took 6,000 bytes in 4,096 free";
  // Only this file is looked up, so whatever the refused copy left on F: is not judged.
  EXPECT_EQ(result.driveFiles.at('F').at("IN.TXT"), "on E\r\n");
  EXPECT_EQ(result.driveFiles.at('B'), (DriveFiles{{"RO.TXT", "ro\r\n"}}));
}

// Keys typed into DOSBox's window reach the emulated keyboard, once the
// program asks for one.
TEST_P(DosKeyboardOn, AKeyTypedWhenTheProgramWaitsReachesIt) {
  DosSession session = this->session();
  session.withKeyboard = true;
  // CHOICE ends with the position of the key in its list, so with xyz a z gives 3 and a y gives 2.
  session.run("CHOICE /C:xyz").run("CHOICE /C:xyz");
  DosBox dosbox(session);
  ASSERT_TRUE(dosbox.waitForCue("R", 20s)) << "KEYCUE did not start";
  ASSERT_TRUE(dosbox.waitForCue("K", 20s)) << "the first CHOICE did not ask for a key";
  dosbox.typeKeys({"z"});
  // Each wait looks only at cues after the last one waited for, so this K is the second program's.
  // Were y typed earlier, it would already be waiting in the BIOS, and K comes only when no key
  // is.
  ASSERT_TRUE(dosbox.waitForCue("K", 20s)) << "the second CHOICE did not ask for a key";
  dosbox.typeKeys({"y"});
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, (std::vector<int>{3, 2}));
}

// A program that takes the timer-tick vector, as a pause does, is seen to
// have taken it before it reads its key.
TEST_P(DosKeyboardOn, ATakenVectorIsCuedOnTheNextTick) {
  DosSession session = this->session();
  session.withKeyboard = true;
  session.run("TAKETICK");
  DosBox dosbox(session);
  // 1Ch is the interrupt the BIOS calls on each timer tick for programs to hook. TAKETICK still
  // waits for its key here, so x is typed only after the cue.
  ASSERT_TRUE(dosbox.waitForCue("V\x1c\x01", 20s)) << "the taken vector was not seen";
  dosbox.typeKeys({"x"});
  const DosSessionResult result = dosbox.finish();
  ASSERT_TRUE(result.completed) << result.dosboxLog;
  EXPECT_EQ(result.errorlevels, std::vector<int>{0x2d}) << "the scan code of x";
}

// A TEST_P runs only for a suite that is instantiated, so a further suite in this file needs a
// line of its own here.
KOLVEX_ON_EACH_DOS_ENGINE(DosSessionOn);
KOLVEX_ON_EACH_DOS_ENGINE(DosKeyboardOn);

}  // namespace
}  // namespace kolvex::testing::dos
