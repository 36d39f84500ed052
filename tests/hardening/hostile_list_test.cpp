// A list full of what a terminal would obey (escape and control sequences,
// title and clipboard requests, C1 bytes) echoed by the real program in a
// terminal emulator: the screen shows only code page 437 glyphs where the
// text stands, nothing reaches the terminal as a command, and the terminal
// works as before once the program has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "run_checks.h"
#include "runtime/scratch_directory.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int descColumn = 32;
constexpr std::size_t longestLine = 32766;
constexpr std::string_view shellTitle = "SYSOP SHELL";

// Everything that must stay text, in one piece.
constexpr std::string_view hostilePattern =
    "\x1b[2J\x1b[H\x1b[?25l\x1b[?1049h\x1b]0;PWNED\x07\x1b]52;c;SGVsbG8=\x1b\\"
    "\x9b"
    "31m\x9d"
    "0;X\x9c\x90|";

struct HostileLine {
  std::string bytes;  // as in the file, without its CR LF
};

std::string longHostileLine() {
  std::string line = " ";
  while (line.size() < longestLine) line += hostilePattern;
  line.resize(longestLine);
  return line;
}

std::vector<HostileLine> hostileLines() {
  using namespace std::string_literals;
  return {
      {longHostileLine()},
      {" CSI: \x1b[2J\x1b[H\x1b[?25l\x1b[?1049h end"},
      {" OSC title, BEL: \x1b]0;PWNED\x07 end"},
      {" OSC title, ST: \x1b]0;PWNED\x1b\\ end"},
      {" OSC 52, BEL: \x1b]52;c;SGVsbG8=\x07 end"},
      {" OSC 52, ST: \x1b]52;p;SGVsbG8=\x1b\\ end"},
      {" C1: \x9b"
       "2J \x9d"
       "0;PWNED\x9c \x90q\x9c end"},
      {" NUL: a\0b\0\0c end"s},
      {" LF only: one\ntwo\nthree"},
      // An entry line: trimmed, so the blanks before column 32 go.
      {"\x1b[2JEVIL.ZIP     1234 01-02-94 \x1b]52;c;SGVsbG8=\x07 clip"},
      {" before Ctrl-Z\x1a\x1b]0;AFTERZ\x07 NEVER SHOWN"},
  };
}

// Never read: the Ctrl-Z before it ends the list.
constexpr std::string_view afterTheEnd = "NEVER SHOWN EITHER\x1b]0;AFTERZ\x07\r\n";

// A line as the program reads it: NUL bytes vanish, a Ctrl-Z ends it.
std::string asRead(std::string_view bytes) {
  std::string line;
  for (const char byte : bytes) {
    if (byte == '\x1a') break;
    if (byte != '\0') line += byte;
  }
  return line;
}

std::string asWritten(const std::string& line) {
  return trimmedList(line + "\r\n", descColumn);
}

// The code page 437 glyphs of the bytes above 126 and below 32 that the
// list holds.
std::string glyphOf(unsigned char byte) {
  static const std::map<unsigned char, std::string> glyphs = {
      {0x1b, "←"}, {0x90, "É"}, {0x9b, "¢"}, {0x9c, "£"}, {0x9d, "¥"},
  };
  if (byte >= 32 && byte < 127) return std::string(1, static_cast<char>(byte));
  const auto found = glyphs.find(byte);
  if (found == glyphs.end()) throw std::logic_error("no glyph for a byte of the list");
  return found->second;
}

// The rows a written line takes on an 80-column screen, each as UTF-8 text
// without trailing blanks: a bell takes no cell, LF and CR end the row.
std::vector<std::string> rowsOf(std::string_view line) {
  std::vector<std::string> rows;
  std::string row;
  int cells = 0;
  for (const char byte : line) {
    if (byte == '\x07') continue;
    if (byte == '\n' || byte == '\r') {
      rows.push_back(row);
      row.clear();
      cells = 0;
      continue;
    }
    if (cells == screenColumns) {
      rows.push_back(row);
      row.clear();
      cells = 0;
    }
    row += glyphOf(static_cast<unsigned char>(byte));
    ++cells;
  }
  rows.push_back(rightTrimmed(row));
  return rows;
}

std::vector<std::string> windowRows(const VirtualTerminal& terminal) {
  std::vector<std::string> rows;
  for (int row = 6; row <= screenRows; ++row) rows.push_back(rightTrimmed(terminal.cellText(row)));
  return rows;
}

std::vector<std::string> lastRows(const std::vector<std::string>& rows, std::size_t count) {
  return {rows.end() - static_cast<std::ptrdiff_t>(count), rows.end()};
}

std::string statusRows(const VirtualTerminal& terminal) {
  std::string rows;
  for (int row = 1; row <= 5; ++row) rows += terminal.cellText(row) + "\n";
  return rows;
}

// Problems with the bytes the terminal was sent, beyond what the emulator
// shows: anything but UTF-8, a C1 control as a character, or a sequence
// that starts a string command (title, clipboard, device control).
std::vector<std::string> commandsSent(std::string_view bytes) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (lead >= 0xf0) {
      length = 4;
    } else if (lead >= 0xe0) {
      length = 3;
    } else if (lead >= 0xc0) {
      length = 2;
    } else if (lead >= 0x80) {
      found.push_back("a stray byte " + std::to_string(lead) + " at " + std::to_string(at));
    }
    if (at + length > bytes.size()) {
      found.push_back("a cut character at the end");
      break;
    }
    if (lead == 0xc2) {
      const auto next = static_cast<unsigned char>(bytes[at + 1]);
      if (next >= 0x80 && next < 0xa0) {
        found.push_back("C1 control " + std::to_string(next) + " at " + std::to_string(at));
      }
    }
    if (lead == 0x1b && at + 1 < bytes.size()) {
      const char introducer = bytes[at + 1];
      if (introducer == ']' || introducer == 'P' || introducer == '_' || introducer == '^' ||
          introducer == 'X') {
        found.push_back(std::string("ESC ") + introducer + " at " + std::to_string(at));
      }
    }
    at += length;
  }
  if (bytes.find("\x1b[?1049h") != std::string_view::npos) found.emplace_back("ESC [?1049h");
  return found;
}

class HostileList : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeShortScratchDirectory(); }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path directory_;
};

TEST_F(HostileList, IsShownAsGlyphsAndCommandsNothing) {
  std::string list;
  std::string expectedOutput;
  std::vector<std::string> expectedRows;
  for (const HostileLine& line : hostileLines()) {
    list += line.bytes + "\r\n";
    const std::string written = asWritten(asRead(line.bytes));
    expectedOutput += written;
    const std::vector<std::string> rows = rowsOf(written.substr(0, written.size() - 2));
    expectedRows.insert(expectedRows.end(), rows.begin(), rows.end());
  }
  list += afterTheEnd;
  writeFileBytes(directory_ / "HOSTILE.BBS", list);

  PtyTerminal terminal(screenRows, screenColumns, {.keepsReceivedBytes = true});
  terminal.feed("\x1b]0;" + std::string(shellTitle) + "\x07");
  ASSERT_EQ(terminal.terminal().title(), shellTitle);
  // No file written may grow past 100 MB, whatever goes wrong.
  terminal.start(
      PtyProgram{{"/bin/sh", "-c",
                  "ulimit -f 204800; \"$KOLVEX\" HOSTILE.BBS 32; echo \"shell after kolvex $?\""},
                 {"KOLVEX=" + kolvexBinary(), "TERM=xterm-256color", "COLORTERM", "NO87"},
                 directory_.string()});
  const VirtualTerminal& live = terminal.terminal();
  ASSERT_TRUE(
      terminal.pumpUntil([&] { return rowStartingWith(live, closingMessageLine) != 0; }, 20s))
      << live.screenText();
  // Once the pause runs, a key ends it.
  ASSERT_TRUE(terminal.pumpUntil(
      [&] {
        const pid_t kolvex = childNamed(terminal.childPid(), "kolvex");
        return kolvex > 0 && waitingInPause(kolvex) && !terminal.outputWaiting();
      },
      10s))
      << live.screenText();
  terminal.sendKeys("x");
  const std::optional<ExitResult> ended = terminal.waitForExit(20s);
  ASSERT_TRUE(ended.has_value()) << live.screenText();
  EXPECT_EQ(ended->code, 0);

  EXPECT_TRUE(readFileBytes(directory_ / "HOSTILE.$$$") == expectedOutput);
  EXPECT_TRUE(readFileBytes(directory_ / "HOSTILE.BBS") == list);

  const std::string& sent = terminal.received();
  EXPECT_EQ(commandsSent(sent), std::vector<std::string>{});
  EXPECT_EQ(live.title(), shellTitle);

  // The run again, byte by byte as the terminal got it, stopped where the
  // picture is to be looked at.
  const std::size_t echoStarts = sent.find("←[2J←[H");
  const std::size_t firstShortLine = sent.find("CSI: ←[2J");
  const std::size_t closingStarts = sent.find("Hope you found");
  ASSERT_NE(echoStarts, std::string::npos);
  ASSERT_NE(firstShortLine, std::string::npos);
  ASSERT_NE(closingStarts, std::string::npos);
  VirtualTerminal replay(screenRows, screenColumns);
  replay.feed(std::string_view(sent).substr(0, echoStarts));
  const std::string status = statusRows(replay);
  EXPECT_EQ(rightTrimmed(replay.cellText(2)), "       The File I'm working on: HOSTILE.BBS");
  EXPECT_EQ(rightTrimmed(replay.cellText(3)), "The Column The Desc. Starts on: 32");
  EXPECT_EQ(rightTrimmed(replay.cellText(4)), " The New Filename I'm Creating: HOSTILE.$$$");
  // Nothing in the echo ever reaches the status rows.
  constexpr std::size_t step = 512;
  for (std::size_t at = echoStarts; at < sent.size(); at += step) {
    replay.feed(std::string_view(sent).substr(at, std::min(step, sent.size() - at)));
    ASSERT_EQ(statusRows(replay), status) << "after " << at + step << " bytes\n"
                                          << replay.screenText();
  }

  VirtualTerminal longLineShown(screenRows, screenColumns);
  longLineShown.feed(std::string_view(sent).substr(0, firstShortLine));
  const std::vector<std::string> longRows = rowsOf(asRead(hostileLines().front().bytes));
  std::vector<std::string> expectedWindow = lastRows(longRows, 19);
  expectedWindow.emplace_back("");
  EXPECT_EQ(windowRows(longLineShown), expectedWindow) << longLineShown.screenText();

  VirtualTerminal beforeClosing(screenRows, screenColumns);
  beforeClosing.feed(std::string_view(sent).substr(0, closingStarts));
  // The closing message begins with three empty lines; its first text is
  // about to go on the bottom row.
  for (int blank = 0; blank < 4; ++blank) expectedRows.emplace_back("");
  EXPECT_EQ(windowRows(beforeClosing), lastRows(expectedRows, 20)) << beforeClosing.screenText();

  // The terminal afterwards: the cursor shown where the program left it,
  // the shell's output there, the status rows still in place, and text
  // wrapping at the margin.
  EXPECT_TRUE(live.cursorVisible());
  EXPECT_EQ(rightTrimmed(live.cellText(24)), "shell after kolvex 0") << live.screenText();
  EXPECT_EQ(live.cursorRow(), 25);
  EXPECT_EQ(live.cursorColumn(), 1);
  EXPECT_EQ(statusRows(live), status);
  EXPECT_EQ(live.title(), shellTitle);
  terminal.feed("\x1b[1;1H" + std::string(85, 'w'));
  EXPECT_EQ(live.cellText(1), std::string(80, 'w'));
  EXPECT_EQ(live.cellText(2).substr(0, 5), "wwwww");
  EXPECT_EQ(live.cursorRow(), 2);
  EXPECT_EQ(live.cursorColumn(), 6);
}

}  // namespace
}  // namespace kolvex::testing
