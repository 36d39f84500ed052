#include "support/whole_run_screens.h"

#include <cstdio>

namespace kolvex::testing {
namespace {

constexpr int brightWhite = 15;
constexpr int red = 4;

const std::string title = "                KOLVEX v0.01 Copyright 2026 the KOLVEX project";

// The title bar and the second bar: columns 1 to 77 bright white on red.
const std::vector<ColourSpan> bars = {{1, 1, 77, brightWhite, red}, {5, 1, 77, brightWhite, red}};

// What every run that reaches its end shows once the closing message has
// filled the window: the message's 21 lines end on row 24, the cursor
// waits on row 25.
std::array<std::string, 25> closingScreen(const std::string& list, const std::string& result) {
  return {title,
          "       The File I'm working on: " + list,
          "The Column The Desc. Starts on: 32",
          " The New Filename I'm Creating: " + result,
          "",
          "",
          "Hope you found this program to be useful and helpful.",
          "If you would like to support the author of this program so that",
          "he will continue to write nice little utilities like this,",
          "send him a note letting him know that you used this program.",
          "",
          "Just knowing that what you do is beneficial to others can make",
          "a big difference.",
          "",
          "Send FidoNet NetMail to the KOLVEX project or",
          "",
          "Snail Mail to:  the KOLVEX project",
          "                The KOLVEX project maintainers",
          "                (no postal address is published)",
          "",
          "",
          "",
          "",
          "",
          ""};
}

// A last line too long to read stops the run with the echo still in view.
std::string listStoppedAfter(int lines) {
  return numberedList(lines) + std::string(32767, 'y');
}

// A report longer than a row goes on at the start of the next.
const std::string illegalCall =
    "Illegal function call in line No line number in module KOLVEX   at address 1000:0118";

std::vector<WholeRunScreen> makeScenes() {
  std::vector<WholeRunScreen> scenes;
  scenes.push_back({"ClosingMessageAfterALongList",
                    {{"FILES.BBS", numberedList(30)}},
                    {"FILES.BBS", "32"},
                    0,
                    WholeRunScreen::Ending::AfterThePause,
                    closingScreen("FILES.BBS", "FILES.$$$"),
                    bars,
                    24,
                    1});
  scenes.push_back({"ClosingMessageOfAnEmptyList",
                    {{"FILES.BBS", ""}},
                    {"files.bbs", "32"},
                    0,
                    WholeRunScreen::Ending::AfterThePause,
                    closingScreen("FILES.BBS", "FILES.$$$"),
                    bars,
                    24,
                    1});
  scenes.push_back(
      {"ReportBelowTheEcho",
       {{"FILES.BBS", listStoppedAfter(3)}},
       {"FILES.BBS", "32"},
       0,
       WholeRunScreen::Ending::AtTheKeyPrompt,
       {title, "       The File I'm working on: FILES.BBS", "The Column The Desc. Starts on: 32",
        " The New Filename I'm Creating: FILES.$$$", "", "FILE0001.ZIP  Description number 1",
        "FILE0002.ZIP  Description number 2", "FILE0003.ZIP  Description number 3", "",
        illegalCall.substr(0, 80), illegalCall.substr(80), "", "Hit any key to return to system"},
       bars,
       14,
       1});
  scenes.push_back(
      {"ReportOfAMissingList",
       {},
       {"NOFILE.BBS", "32"},
       0,
       WholeRunScreen::Ending::AtTheKeyPrompt,
       {title, "       The File I'm working on: NOFILE.BBS", "The Column The Desc. Starts on: 32",
        " The New Filename I'm Creating: NOFILE.$$$", "", "",
        "File not found in line No line number in module KOLVEX   at address 1000:00EC", "",
        "Hit any key to return to system"},
       bars,
       10,
       1});
  // A report line of exactly 80 characters fills its row and takes no
  // second one: the wrap waits for a character that never comes.
  scenes.push_back(
      {"ReportFillingItsRow",
       {{"FILES.$$$", numberedList(2)}},
       {"FILES.$$$", "32"},
       0,
       WholeRunScreen::Ending::AtTheKeyPrompt,
       {title, "       The File I'm working on: FILES.$$$", "The Column The Desc. Starts on: 32",
        " The New Filename I'm Creating: FILES.$$$", "", "",
        "File already open in line No line number in module KOLVEX   at address 1000:0102", "",
        "Hit any key to return to system"},
       bars,
       10,
       1});
  // Started with the cursor on the bottom row, the usage text scrolls rows
  // 1 to 24 once to stand on row 24, then with every line end, and never
  // touches row 25: 21 rows up in all.
  scenes.push_back({"UsageTextFromTheBottomRow",
                    {},
                    {},
                    24,
                    WholeRunScreen::Ending::AtOnce,
                    {"row 22",
                     "row 23",
                     "row 24",
                     "",
                     "KOLVEX v0.01, Copyright 2026 the KOLVEX project",
                     "",
                     "KOLVEX will remove unwanted columns from a FILES.BBS file.",
                     "",
                     "To use it, determine which column the description starts on, in most",
                     "cases it will be column 31 or 32, but you'll need to check for sure",
                     "then just enter the name of the file to process followed by the",
                     "column number.  Like this;",
                     "",
                     "KOLVEX c:\\files\\accounting\\files.bbs 32",
                     "",
                     "Lines that have no character in column 1 are not altered by this",
                     "program.  So make sure that any description lines have nothing in",
                     "column one of the file.",
                     "",
                     "KOLVEX can be used for multiple files.bbs files located in the",
                     "same directory by creating a batch file.  (see your DOS manual for",
                     "info on creating batch files)",
                     "",
                     "",
                     ""},
                    {},
                    24,
                    1});
  // A run with its output in a log file still clears the console it was
  // started from, and leaves it at that.
  scenes.push_back({"RedirectedRunClearsTheConsole",
                    {{"FILES.BBS", numberedList(2)}},
                    {"FILES.BBS", "32"},
                    3,
                    WholeRunScreen::Ending::AtOnce,
                    {},
                    {},
                    1,
                    1,
                    true});
  return scenes;
}

}  // namespace

std::string numberedList(int lines) {
  std::string list;
  for (int i = 1; i <= lines; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "FILE%04d.ZIP %8d 01-02-94 Description number %d\r\n", i,
                  i * 100, i);
    list += line;
  }
  return list;
}

const std::vector<WholeRunScreen>& wholeRunScreens() {
  static const std::vector<WholeRunScreen> scenes = makeScenes();
  return scenes;
}

std::pair<int, int> wholeRunColours(const WholeRunScreen& scene, int row, int column) {
  for (const ColourSpan& span : scene.colours) {
    if (span.row == row && column >= span.firstColumn && column <= span.lastColumn) {
      return {span.foreground, span.background};
    }
  }
  return {7, 0};
}

}  // namespace kolvex::testing
