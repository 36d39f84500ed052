// A whole run as the sysop sees it: the real binary in a real terminal
// emulator, cell by cell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kolvex_process.h"
#include "support/process_probes.h"
#include "support/pty_terminal.h"
#include "support/whole_run_screens.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view hopeLine = "Hope you found this program to be useful and helpful.";
constexpr std::string_view title =
    "                KOLVEX v0.01 Copyright 2026 the KOLVEX project               ";

std::string binary() {
  const char* path = std::getenv("KOLVEX_BINARY");
  return path != nullptr ? path : KOLVEX_BUILT_BINARY;
}

// PC colour numbers as the terminal shows them: ANSI order, bright ones 8 to 15.
constexpr std::uint8_t ansiRed = 1;
constexpr std::uint8_t ansiBrightWhite = 15;
constexpr std::uint8_t ansiLightGrey = 7;
constexpr std::uint8_t ansiBlack = 0;

bool hasColors(const TerminalCell& cell, std::uint8_t foreground, std::uint8_t background) {
  return cell.foreground == indexedColor(foreground) && cell.background == indexedColor(background);
}

class RunScreen : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeScratchDirectory(); }
  void TearDown() override { fs::remove_all(directory_); }

  // The Windows build under Wine writes the screen to a console that keeps
  // the control sequences as text; there the terminal shows the bytes the
  // program wrote to the console, as tools/windows-check.sh taps them.
  PtyTerminalOptions terminalOptions() {
    PtyTerminalOptions options;
    if (std::getenv("KOLVEX_SCREEN_FROM_CONSOLE_TAP") != nullptr) {
      options.screenTap = (directory_ / ("screen" + std::to_string(++taps_) + ".tap")).string();
    }
    return options;
  }

  void start(PtyTerminal& terminal, std::vector<std::string> arguments, bool outputToFile = false) {
    PtyProgram program;
    program.argv = {binary()};
    // The shell puts standard output into the log, as a sysop's command
    // line or batch file would.
    if (outputToFile) program.argv = {"sh", "-c", "exec \"$0\" \"$@\" > RUN.LOG", binary()};
    program.argv.insert(program.argv.end(), arguments.begin(), arguments.end());
    program.environment = {"TERM=xterm-256color", "COLORTERM"};
    program.workingDirectory = directory_.string();
    terminal.start(program);
  }

  // kolvex.exe under Wine is a Windows process whose waits /proc cannot
  // show; there the tests give it time instead.
  static bool probesSeeTheProgram() { return std::getenv("KOLVEX_WINDOWS_BUILD") == nullptr; }

  // Waits for the closing message and for the pause to begin, and ends it with a key.
  // Every run of 19 lines or more leaves the closing message's line 4 on row 7.
  void endThePause(PtyTerminal& terminal, int hopeRow = 7) {
    ASSERT_TRUE(terminal.waitForText(hopeRow, hopeLine)) << terminal.screenText();
    if (probesSeeTheProgram()) {
      ASSERT_TRUE(terminal.pumpUntil([&] { return waitingInPause(terminal.childPid()); }, 10s))
          << terminal.screenText();
    } else {
      terminal.pumpUntil([] { return false; }, 300ms);
    }
    terminal.sendKeys("x");
    const auto exit = terminal.waitForExit(3s);  // well inside the five-second pause
    ASSERT_TRUE(exit.has_value()) << "the key did not end the pause";
    EXPECT_FALSE(exit->signaled);
    EXPECT_EQ(exit->code, 0);
  }

  // The prompt has begun to wait for its key, with all it showed read.
  static bool waitForThePrompt(PtyTerminal& terminal) {
    if (!probesSeeTheProgram()) {
      terminal.pumpUntil([] { return false; }, 100ms);
      return true;
    }
    return terminal.pumpUntil(
        [&] { return waitingForKey(terminal.childPid()) && !terminal.outputWaiting(); }, 10s);
  }

  // Keys typed before the prompt's short delay is over are thrown away, so
  // the key goes once the prompt waits. Under Wine, on a loaded machine
  // (two busy cores) the delay can end later than half a second after the
  // prompt shows, so a key that went unanswered is followed by another.
  static void expectFailureEndsAfterAKey(PtyTerminal& terminal) {
    std::optional<ExitResult> exit;
    if (probesSeeTheProgram()) {
      ASSERT_TRUE(waitForThePrompt(terminal)) << terminal.screenText();
      terminal.sendKeys("k");
      exit = terminal.waitForExit(10s);
    } else {
      for (int key = 1; key <= 5 && !exit; ++key) {
        terminal.pumpUntil([] { return false; }, 500ms);
        terminal.sendKeys("k");
        exit = terminal.waitForExit(2s);
      }
    }
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->code, 255);
  }

  fs::path directory_;
  int taps_ = 0;
};

TEST_F(RunScreen, UsageTextScrollsTheStartWindowAndLeavesRow25) {
  PtyTerminal terminal(25, 80, terminalOptions());
  terminal.feed("\x1b[3;1Hold row three\x1b[25;1HROW25 $ ");
  start(terminal, {});
  const auto exit = terminal.waitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
  // The cursor was on the last row: rows 1 to 24 moved up once, then every
  // line end on row 24 moved them again; line k of the usage text ends on row k + 3.
  EXPECT_EQ(terminal.cellText(5).substr(0, 48), "KOLVEX v0.01, Copyright 2026 the KOLVEX project ");
  EXPECT_EQ(terminal.cellText(7).substr(0, 58),
            "KOLVEX will remove unwanted columns from a FILES.BBS file.");
  EXPECT_EQ(terminal.cellText(14).substr(0, 39), "KOLVEX c:\\files\\accounting\\files.bbs 32");
  EXPECT_EQ(terminal.cellText(22).substr(0, 29), "info on creating batch files)");
  EXPECT_EQ(terminal.cellText(25).substr(0, 8), "ROW25 $ ");
  EXPECT_EQ(terminal.cellText(1).find("old row three"), std::string::npos);
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST_F(RunScreen, ListWithoutColumnShowsTheSameUsageScreenAndFails) {
  const auto shownFor = [&](std::vector<std::string> arguments) {
    PtyTerminal terminal(25, 80, terminalOptions());
    start(terminal, std::move(arguments));
    const auto exit = terminal.waitForExit();
    EXPECT_TRUE(exit.has_value());
    return std::pair(exit ? exit->code : -1, terminal.screenText());
  };
  const auto [helpStatus, helpScreen] = shownFor({"/?"});
  EXPECT_EQ(helpStatus, 0);
  for (const char* typed : {"files.bbs", "files.bbs\t32"}) {
    const auto [status, screen] = shownFor({typed});
    EXPECT_EQ(status, 2) << typed;
    EXPECT_EQ(screen, helpScreen) << typed;
  }
}

TEST_F(RunScreen, StatusRowsAndEcho) {
  // A last line too long to read stops the run with the echo still in view.
  writeFileBytes(directory_ / "FILES.BBS", numberedList(3) + std::string(32767, 'y'));
  PtyTerminal terminal(25, 80, terminalOptions());
  start(terminal, {"files.bbs", "32"});
  // The 84-character report fills row 10 and ends on row 11; the prompt follows an empty row.
  ASSERT_TRUE(terminal.waitForText(13, "Hit any key to return to system")) << terminal.screenText();

  EXPECT_EQ(terminal.cellText(1).substr(0, 77), title);
  for (int column = 1; column <= 77; ++column) {
    EXPECT_TRUE(hasColors(terminal.cell(1, column), ansiBrightWhite, ansiRed)) << column;
    EXPECT_TRUE(hasColors(terminal.cell(5, column), ansiBrightWhite, ansiRed)) << column;
  }
  for (int column = 78; column <= 80; ++column) {
    EXPECT_TRUE(hasColors(terminal.cell(1, column), ansiLightGrey, ansiBlack)) << column;
    EXPECT_TRUE(hasColors(terminal.cell(5, column), ansiLightGrey, ansiBlack)) << column;
  }
  EXPECT_EQ(terminal.cellText(2),
            std::string("       The File I'm working on: FILES.BBS") + std::string(39, ' '));
  EXPECT_EQ(terminal.cellText(3).substr(0, 35), "The Column The Desc. Starts on: 32 ");
  EXPECT_EQ(terminal.cellText(4).substr(0, 42), " The New Filename I'm Creating: FILES.$$$ ");
  EXPECT_TRUE(hasColors(terminal.cell(2, 1), ansiLightGrey, ansiBlack));
  EXPECT_TRUE(hasColors(terminal.cell(3, 33), ansiLightGrey, ansiBlack));
  EXPECT_EQ(terminal.cellText(6).substr(0, 35), "FILE0001.ZIP  Description number 1 ");
  EXPECT_EQ(terminal.cellText(8).substr(0, 35), "FILE0003.ZIP  Description number 3 ");
  EXPECT_EQ(terminal.cellText(9), std::string(80, ' '));
  EXPECT_EQ(terminal.cellText(10).substr(0, 21), "Illegal function call");
  expectFailureEndsAfterAKey(terminal);
}

TEST_F(RunScreen, LongListScrollsOnlyTheEchoWindow) {
  writeFileBytes(directory_ / "FILES.BBS", numberedList(30));
  PtyTerminal terminal(25, 80, terminalOptions());
  start(terminal, {"FILES.BBS", "32"});
  // 30 lines and the 21 of the closing message: the window shows the last 19 and the cursor row.
  endThePause(terminal);
  EXPECT_EQ(terminal.cellText(1).substr(0, 77), title);
  EXPECT_EQ(terminal.cellText(2).substr(0, 41), "       The File I'm working on: FILES.BBS");
  EXPECT_TRUE(hasColors(terminal.cell(5, 1), ansiBrightWhite, ansiRed));
  EXPECT_EQ(terminal.cellText(6), std::string(80, ' '));
  EXPECT_EQ(terminal.cellText(25), std::string(80, ' '));
  EXPECT_TRUE(hasColors(terminal.cell(25, 1), ansiLightGrey, ansiBlack));
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_TRUE(terminal.cursorVisible());
}

// An 80 by 24 terminal shows the first 24 rows of the 25-row screen: after
// each echoed line the hidden row 25 is only the empty row the cursor waits on.
TEST_F(RunScreen, TwentyFourRowTerminalKeepsStatusAndNewestLines) {
  writeFileBytes(directory_ / "FILES.BBS", numberedList(30));
  PtyTerminal terminal(24, 80, terminalOptions());
  start(terminal, {"FILES.BBS", "32"});
  endThePause(terminal);
  EXPECT_EQ(terminal.cellText(1).substr(0, 77), title);
  EXPECT_EQ(terminal.cellText(4).substr(0, 41), " The New Filename I'm Creating: FILES.$$$");
  EXPECT_TRUE(hasColors(terminal.cell(5, 1), ansiBrightWhite, ansiRed));
  EXPECT_EQ(terminal.cellText(8).substr(0, 20), "If you would like to");
  EXPECT_EQ(terminal.cellText(15).substr(0, 24), "Send FidoNet NetMail to ");
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST_F(RunScreen, EmptyListShowsTheClosingMessageFromRow6) {
  writeFileBytes(directory_ / "FILES.BBS", "");
  PtyTerminal terminal(25, 80, terminalOptions());
  start(terminal, {"FILES.BBS", "32"});
  // 21 lines from row 6 scroll the window twice.
  endThePause(terminal);
  const std::string supportLine = "If you would like to support the author of this program so that";
  EXPECT_EQ(terminal.cellText(8), supportLine + std::string(80 - supportLine.size(), ' '));
}

TEST_F(RunScreen, LongInputNameWrapsAndPushesTheBarToRow6) {
  const std::string name = "X.D\\SUBDIR01\\SUBDIR02\\SUBDIR03\\SUBDIR04\\FILES.BBS";
  ASSERT_EQ(name.size(), 49u);
  const fs::path area = directory_ / "x.d" / "subdir01" / "subdir02" / "subdir03" / "subdir04";
  fs::create_directories(area);
  // A second line too long to read stops the run right after the first echo.
  writeFileBytes(area / "files.bbs", "A.ZIP\r\n" + std::string(32767, 'y'));
  PtyTerminal terminal(25, 80, terminalOptions());
  start(terminal, {name, "32"});
  ASSERT_TRUE(terminal.waitForText(8, "Illegal function call")) << terminal.screenText();
  EXPECT_EQ(terminal.cellText(2).substr(32), name.substr(0, 48));
  EXPECT_EQ(terminal.cellText(3).substr(0, 1), "S");
  EXPECT_EQ(terminal.cellText(4).substr(0, 34), "The Column The Desc. Starts on: 32");
  EXPECT_EQ(terminal.cellText(5).substr(0, 37), " The New Filename I'm Creating: X.$$$");
  // The bar stands on row 6, inside the window; the echo wrote over its left part.
  EXPECT_EQ(terminal.cellText(6).substr(0, 7), "A.ZIP  ");
  EXPECT_TRUE(hasColors(terminal.cell(6, 1), ansiLightGrey, ansiBlack));
  EXPECT_TRUE(hasColors(terminal.cell(6, 60), ansiBrightWhite, ansiRed));
  expectFailureEndsAfterAKey(terminal);
}

// A report and the key prompt show in the colours of the cells they are
// written into, on both colour forms of the terminal.
struct ReportRow {
  int row;
  std::string_view startsWith;
  // The PC colours of the cell in a column.
  int (*foregroundAt)(int column);
  int (*backgroundAt)(int column);
};

int lightGrey(int /*column*/) {
  return 7;
}
int black(int /*column*/) {
  return 0;
}
// The second bar, pushed to row 7: columns 1 to 77 bright white on red.
int barForeground(int column) {
  return column <= 77 ? 15 : 7;
}
int barBackground(int column) {
  return column <= 77 ? 4 : 0;
}

constexpr std::string_view notFound = "File not found in line No line number in module KOLVEX   ";
constexpr std::string_view illegalCall = "Illegal function call in line No line number in ";

struct ReportCase {
  const char* name;
  // Makes the list (or leaves it out) and names it on the command line.
  std::string (*prepare)(const fs::path& directory);
  std::vector<ReportRow> rows;
  int promptRow;
  // A row that shows how far the screen has moved, and what it starts with.
  int landmarkRow;
  std::string_view landmarkText;
};

// Long enough that the input and the output line each take two rows.
constexpr std::string_view deepArea = "SUBDIR01\\SUBDIR02\\SUBDIR03\\SUBDIR04\\SUBDIR05\\";

const ReportCase reportCases[] = {
    {"MissingListRightAfterTheStatusScreen",
     [](const fs::path&) { return std::string("NOFILE.BBS"); },
     {{7, notFound, lightGrey, black}},
     9,
     1,
     "                KOLVEX"},
    {"AfterEchoedLines",
     [](const fs::path& directory) {
       writeFileBytes(directory / "FILES.BBS", numberedList(3) + std::string(32767, 'y'));
       return std::string("FILES.BBS");
     },
     {{10, illegalCall, lightGrey, black}, {11, "", lightGrey, black}},
     13,
     8,
     "FILE0003.ZIP"},
    // The cursor waits on row 25: the report's line ends and its wrap
    // scroll the whole screen, four rows before the key.
    {"AtTheBottomRow",
     [](const fs::path& directory) {
       writeFileBytes(directory / "FILES.BBS", numberedList(19) + std::string(32767, 'y'));
       return std::string("FILES.BBS");
     },
     {{22, illegalCall, lightGrey, black}, {23, "", lightGrey, black}},
     25,
     2,
     "FILE0001.ZIP"},
    {"OverTheBarOfAnotherColour",
     [](const fs::path& directory) {
       fs::create_directories(directory / "subdir01" / "subdir02" / "subdir03" / "subdir04" /
                              "subdir05");
       return std::string(deepArea) + "FILES.BBS";
     },
     {{7, notFound, barForeground, barBackground}},
     9,
     6,
     "ES.$$$"},
};

struct ColorForm {
  const char* name;
  const char* colorTerm;  // the COLORTERM entry
  bool trueColor;
};

TerminalColor shownColor(int pcColor, bool trueColor) {
  // The VGA palette, and the 16 ANSI colours in PC order.
  static constexpr std::uint8_t vga[16][3] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
  };
  static constexpr std::uint8_t ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (trueColor) {
    const auto& rgb = vga[pcColor];
    return rgbColor(rgb[0], rgb[1], rgb[2]);
  }
  const std::uint8_t ansi = ansiOfPc[pcColor & 7];
  return indexedColor(static_cast<std::uint8_t>(pcColor >= 8 ? ansi + 8 : ansi));
}

// Failure messages name the case, not its bytes.
std::ostream& operator<<(std::ostream& out, const ReportCase& report) {
  return out << report.name;
}
std::ostream& operator<<(std::ostream& out, const ColorForm& form) {
  return out << form.name;
}

class ReportColours : public RunScreen,
                      public ::testing::WithParamInterface<std::tuple<ReportCase, ColorForm>> {};

TEST_P(ReportColours, EveryCharacterInTheColoursOfItsCell) {
  const auto& [report, form] = GetParam();
  const std::string list = report.prepare(directory_);
  PtyTerminal terminal(25, 80, terminalOptions());
  PtyProgram program;
  program.argv = {binary(), list, "32"};
  program.environment = {"TERM=xterm-256color", form.colorTerm};
  program.workingDirectory = directory_.string();
  terminal.start(program);
  ASSERT_TRUE(terminal.waitForText(report.promptRow, "Hit any key to return to system"))
      << terminal.screenText();
  ASSERT_TRUE(waitForThePrompt(terminal)) << terminal.screenText();
  EXPECT_EQ(terminal.cellText(report.landmarkRow).find(report.landmarkText), 0U)
      << terminal.screenText();
  std::vector<ReportRow> rows = report.rows;
  rows.push_back({report.promptRow, "Hit any key to return to system", lightGrey, black});
  for (const ReportRow& expected : rows) {
    std::string text = terminal.cellText(expected.row);
    EXPECT_EQ(text.find(expected.startsWith), 0U) << "row " << expected.row << "\n"
                                                  << terminal.screenText();
    text.erase(text.find_last_not_of(' ') + 1);
    ASSERT_FALSE(text.empty()) << "row " << expected.row << "\n" << terminal.screenText();
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      const TerminalCell cell = terminal.cell(expected.row, column);
      EXPECT_EQ(cell.foreground, shownColor(expected.foregroundAt(column), form.trueColor))
          << "row " << expected.row << ", column " << column;
      EXPECT_EQ(cell.background, shownColor(expected.backgroundAt(column), form.trueColor))
          << "row " << expected.row << ", column " << column;
    }
  }
  expectFailureEndsAfterAKey(terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReportColours,
    ::testing::Combine(::testing::ValuesIn(reportCases),
                       ::testing::Values(ColorForm{"SixteenColours", "COLORTERM", false},
                                         ColorForm{"VgaPalette", "COLORTERM=truecolor", true})),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
    });

// The screens every platform's run must leave, cell for cell (the DOS
// build's tests hold the display buffer to the same table).
class SharedScreen : public RunScreen, public ::testing::WithParamInterface<WholeRunScreen> {};

TEST_P(SharedScreen, EveryCellAsTheTableHasIt) {
  const WholeRunScreen& scene = GetParam();
  if (scene.outputToFile && !probesSeeTheProgram()) {
    GTEST_SKIP() << "under Wine the screen shown is the console tap's copy of every WriteFile, "
                    "the redirected output's too, and the console is cleared by no WriteFile";
  }
  for (const auto& [name, bytes] : scene.files) {
    fs::create_directories((directory_ / name).parent_path());
    writeFileBytes(directory_ / name, bytes);
  }
  PtyTerminal terminal(25, 80, terminalOptions());
  std::string before = "\x1b[2J\x1b[H";
  for (int row = 1; row <= scene.numberedRowsBefore; ++row) {
    before += "row " + std::to_string(row) + "\r\n";
  }
  terminal.feed(before);
  start(terminal, scene.arguments, scene.outputToFile);
  switch (scene.ending) {
    case WholeRunScreen::Ending::AtOnce: {
      const auto exit = terminal.waitForExit();
      ASSERT_TRUE(exit.has_value());
      EXPECT_EQ(exit->code, 0);
      break;
    }
    case WholeRunScreen::Ending::AfterThePause:
      endThePause(terminal);
      break;
    case WholeRunScreen::Ending::AtTheKeyPrompt:
      ASSERT_TRUE(terminal.waitForText(scene.cursorRow - 1, "Hit any key to return to system"))
          << terminal.screenText();
      expectFailureEndsAfterAKey(terminal);
      break;
  }
  for (int row = 1; row <= 25; ++row) {
    const std::string& text = scene.rows[static_cast<std::size_t>(row - 1)];
    EXPECT_EQ(terminal.cellText(row), text + std::string(80 - text.size(), ' '))
        << "row " << row << "\n"
        << terminal.screenText();
    // A cell the run left in the terminal's own colours shows light grey
    // on black, as on a PC.
    std::string wrongColumns;
    for (int column = 1; column <= 80; ++column) {
      const auto [foreground, background] = wholeRunColours(scene, row, column);
      const TerminalCell cell = terminal.cell(row, column);
      const bool foregroundRight = cell.foreground == shownColor(foreground, false) ||
                                   (foreground == 7 && cell.foreground.isDefault);
      const bool backgroundRight = cell.background == shownColor(background, false) ||
                                   (background == 0 && cell.background.isDefault);
      if (!foregroundRight || !backgroundRight) wrongColumns += " " + std::to_string(column);
    }
    EXPECT_EQ(wrongColumns, "") << "colours of row " << row;
  }
  EXPECT_EQ(terminal.cursorRow(), scene.cursorRow);
  EXPECT_EQ(terminal.cursorColumn(), scene.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedScreen, ::testing::ValuesIn(wholeRunScreens()),
                         [](const ::testing::TestParamInfo<WholeRunScreen>& param) {
                           return std::string(param.param.name);
                         });

struct PauseKey {
  const char* name;
  const char* bytes;
  const char* leftForShell;
};

class KeyEndingThePause : public RunScreen, public ::testing::WithParamInterface<PauseKey> {};

// A character key stays for the shell; a key that comes as an escape
// sequence is taken away whole, since half of one garbles the next command
// line. The shell shows an escape byte it got as "~".
TEST_P(KeyEndingThePause, LeavesOnlyACharacterKeyForTheShell) {
  writeFileBytes(directory_ / "FILES.BBS", numberedList(2));
  PtyTerminal terminal(25, 80, terminalOptions());
  PtyProgram program;
  program.argv = {"/bin/sh", "-c",
                  binary() +
                      " FILES.BBS 32; read -r key; printf 'shell got <%s>\\n' \"$key\" |"
                      " tr '\\033' '~'"};
  program.environment = {"TERM=xterm-256color"};
  program.workingDirectory = directory_.string();
  terminal.start(program);
  ASSERT_TRUE(terminal.waitForText(7, hopeLine)) << terminal.screenText();
  pid_t kolvex = 0;
  ASSERT_TRUE(terminal.pumpUntil(
      [&] {
        kolvex = childNamed(terminal.childPid(), "kolvex");
        return kolvex > 0 && waitingInPause(kolvex);
      },
      10s))
      << terminal.screenText();
  terminal.sendKeys(GetParam().bytes);
  ASSERT_TRUE(terminal.pumpUntil([&] { return terminal.cursorVisible(); }, 3s))
      << "the key did not end the pause";
  // What the shell reads is what the program left, once it has ended.
  ASSERT_TRUE(terminal.pumpUntil([&] { return !stillRunning(kolvex); }, 10s));
  terminal.sendKeys("\r");
  ASSERT_TRUE(terminal.waitForExit().has_value());
  EXPECT_NE(terminal.screenText().find(std::string("shell got <") + GetParam().leftForShell + ">"),
            std::string::npos)
      << terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEndingThePause,
    ::testing::Values(PauseKey{"Letter", "x", "x"}, PauseKey{"Escape", "\x1b", ""},
                      PauseKey{"UpArrow", "\x1b[A", ""}, PauseKey{"FunctionKey", "\x1b[15~", ""}),
    [](const ::testing::TestParamInfo<PauseKey>& param) { return param.param.name; });

}  // namespace
}  // namespace kolvex::testing
