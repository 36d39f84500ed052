// kolvex.exe under Wine on a pseudo-terminal: Ctrl+C breaks the run off
// between two lines and the program ends as Windows ends a console program
// Ctrl+C stopped. Run by tools/windows-check.sh with KOLVEX_BINARY naming
// tools/wine-kolvex.sh; Wine's console draws its own copy of the screen,
// so only the texts, the result file and the status are looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Wine hands a Windows exit status on to Linux as its lowest byte.
constexpr int controlCExitLowByte = 0xC000013A & 0xFF;

// Continuation lines are written as they are, so the result of a whole run
// is the list itself.
std::string bigList() {
  std::string list;
  char line[64];
  for (int i = 1; i <= 100000; ++i) {
    std::snprintf(line, sizeof line, "    continued description line %06d\r\n", i);
    list += line;
  }
  return list;
}

class WineBreakRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("KOLVEX_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "KOLVEX_BINARY names no Windows build under Wine";
    binary_ = binary;
    directory_ = fs::temp_directory_path() / ("kvwine" + std::to_string(::getpid()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    if (!directory_.empty()) fs::remove_all(directory_);
  }

  bool receivedText(PtyTerminal& terminal, std::string_view text,
                    std::chrono::milliseconds timeout) {
    return terminal.pumpUntil([&] { return terminal.received().find(text) != std::string::npos; },
                              timeout);
  }

  std::string binary_;
  fs::path directory_;
};

TEST_F(WineBreakRun, CtrlCKeepsWholeLinesAndEndsWithTheControlCStatus) {
  const std::string list = bigList();
  std::ofstream(directory_ / "BIG.BBS", std::ios::binary) << list;
  PtyTerminal terminal(25, 80, {.keepsReceivedBytes = true});
  terminal.start({{binary_, "BIG.BBS", "32"}, {}, directory_.string()});
  ASSERT_TRUE(receivedText(terminal, "continued description line", 60s)) << terminal.received();
  terminal.sendKeys("\x03");
  ASSERT_TRUE(receivedText(terminal, "Hit any key to return to system", 30s))
      << terminal.received();
  EXPECT_NE(terminal.received().find("*Break*"), std::string::npos) << terminal.received();
  // The program waits for the key with its files closed already.
  const std::string written = readFileBytes(directory_ / "BIG.$$$");
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  EXPECT_LT(written.size(), list.size());
  EXPECT_EQ(list.compare(0, written.size(), written), 0);
  // Keys typed while the prompt appears are not taken as the answer.
  terminal.pumpUntil([] { return false; }, 1s);
  terminal.sendKeys("k");
  const std::optional<ExitResult> ended = terminal.waitForExit(30s);
  ASSERT_TRUE(ended.has_value());
  EXPECT_FALSE(ended->signaled);
  EXPECT_EQ(ended->code, controlCExitLowByte);
  EXPECT_EQ(readFileBytes(directory_ / "BIG.$$$"), written);
}

}  // namespace
}  // namespace kolvex::testing
