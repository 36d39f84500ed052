// kolvex.exe in Wine's console on a pseudo-terminal, looked at through
// the console itself: kolvex_console_screen.exe (the Windows build's)
// runs it and writes the console's cells, settings and waiting keys to a
// file. Run by tools/windows-check.sh, which names the Windows build in
// KOLVEX_WINDOWS_BUILD.
//
// Wine 8's console takes virtual-terminal processing on but keeps the
// control sequences as text in its cells, so the screen tests look at the
// bytes kolvex_console_tap.exe hands on instead (tools/windows-check.sh);
// one test below watches for Wine's console to change, when the screen can
// be checked in the console's own cells. What the cells do show: the
// console's settings after each way out, the keys that end the pause and
// what is left of them for the shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/pty_terminal.h"

namespace kolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long controlCExit = 0xC000013A;
constexpr unsigned long virtualTerminalProcessing = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
constexpr std::string_view keyPrompt = "Hit any key to return to system";
constexpr std::string_view closingLastText = "(no postal address is published)";

struct WaitingKey {
  unsigned long virtualKey = 0;
  unsigned long character = 0;
};

// One snapshot as kolvex_console_screen.exe writes it.
struct ConsoleSnapshot {
  bool ended = false;
  unsigned long status = 0;
  // Console settings by name: before the program started, and now.
  std::map<std::string, std::pair<unsigned long, unsigned long>> settings;
  std::vector<std::string> rows;
  std::vector<WaitingKey> keys;

  // The window's rows one after the other, for text that ran over a row.
  std::string text() const {
    std::string joined;
    for (const auto& row : rows) joined += row;
    return joined;
  }
};

ConsoleSnapshot parseSnapshot(const std::string& bytes) {
  ConsoleSnapshot snapshot;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    std::istringstream values(rest);
    if (word == "ended") {
      snapshot.ended = true;
      values >> snapshot.status;
    } else if (word == "text") {
      snapshot.rows.push_back(rest);
    } else if (word == "key") {
      WaitingKey key;
      values >> key.virtualKey >> key.character;
      snapshot.keys.push_back(key);
    } else if (word.ends_with("-mode") || word.ends_with("-code-page")) {
      auto& setting = snapshot.settings[word];
      values >> setting.first >> setting.second;
    }
  }
  return snapshot;
}

// Continuation lines are written as they are: the result is the list.
std::string listOf(int lines) {
  std::string list;
  for (int i = 1; i <= lines; ++i) {
    list += "    continued description line " + std::to_string(i) + "\r\n";
  }
  return list;
}

class WineConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("KOLVEX_WINDOWS_BUILD");
    if (build == nullptr) GTEST_SKIP() << "KOLVEX_WINDOWS_BUILD names no Windows build";
    build_ = fs::absolute(build);
    directory_ = fs::temp_directory_path() / ("kvconsole" + std::to_string(::getpid()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    snapshotPath_ = directory_ / "console.snapshot";
  }
  void TearDown() override {
    if (!directory_.empty()) fs::remove_all(directory_);
  }

 public:
  void start(PtyTerminal& terminal, const std::vector<std::string>& arguments) {
    const char* wine = std::getenv("KOLVEX_WINE");
    PtyProgram program;
    // Wine's Z: drive is the Linux root.
    program.argv = {wine != nullptr ? wine : "/usr/lib/wine/wine64",
                    (build_ / "tests/wine/kolvex_console_screen.exe").string(),
                    "Z:" + snapshotPath_.string(), (build_ / "driver/kolvex.exe").string()};
    program.argv.insert(program.argv.end(), arguments.begin(), arguments.end());
    program.environment = {"WINEPREFIX=" + (build_ / "wine-prefix").string(), "WINEDEBUG=-all",
                           "WINEDLLOVERRIDES=winemenubuilder.exe=d", "TERM=xterm-256color",
                           "COLORTERM"};
    program.workingDirectory = directory_.string();
    terminal.start(program);
  }

  ConsoleSnapshot snapshot() const {
    return parseSnapshot(fs::exists(snapshotPath_) ? readFileBytes(snapshotPath_) : "");
  }

  // Keeps the terminal drained (Wine's console blocks once it is full)
  // until the snapshot shows what is asked.
  bool waitForSnapshot(PtyTerminal& terminal,
                       const std::function<bool(const ConsoleSnapshot&)>& done,
                       std::chrono::milliseconds timeout = 30s) {
    return terminal.pumpUntil([&] { return done(snapshot()); }, timeout);
  }

  bool waitForConsoleText(PtyTerminal& terminal, std::string_view text) {
    return waitForSnapshot(terminal, [&](const ConsoleSnapshot& shown) {
      return shown.text().find(text) != std::string::npos;
    });
  }

  // The pause follows the closing message, whose last line with text
  // stays readable in Wine's cells (the blank lines after it only send the
  // cursor back over its first columns).
  bool waitForThePause(PtyTerminal& terminal) {
    const bool shown = waitForConsoleText(terminal, closingLastText);
    terminal.pumpUntil([] { return false; }, 300ms);
    return shown;
  }

  // Ends the run with a key and gives the console's last snapshot.
  ConsoleSnapshot endWithAKey(PtyTerminal& terminal, std::string_view key = "k") {
    terminal.sendKeys(key);
    EXPECT_TRUE(terminal.waitForExit(30s).has_value());
    return snapshot();
  }

  const fs::path& directory() const { return directory_; }

 protected:
  fs::path build_;
  fs::path directory_;
  fs::path snapshotPath_;
};

// Should Wine's console learn the sequences, the screen tests can be run
// on the console's own cells, the screen a Windows user sees.
TEST_F(WineConsole, KeepsTheProgramsControlSequencesAsText) {
  PtyTerminal terminal(25, 80);
  start(terminal, {"NOFILE.BBS", "32"});
  ASSERT_TRUE(waitForConsoleText(terminal, keyPrompt)) << snapshot().text();
  const ConsoleSnapshot shown = snapshot();
  // The run's first bytes: at times under load Wine's cells lose later
  // ones (blanks where the status rows' bytes were written), which says
  // nothing of whether the sequences are interpreted.
  EXPECT_NE(shown.text().find("\x1b[?7l\x1b[?25l\x1b[0;37;40m\x1b[2J"), std::string::npos)
      << "Wine's console no longer shows the status screen's sequences as text: the screen "
         "tests can look at the console's own cells now\n"
      << shown.text();
  terminal.pumpUntil([] { return false; }, 500ms);
  EXPECT_EQ(endWithAKey(terminal).status, 255u);
}

struct WayOut {
  const char* name;
  std::vector<std::string> arguments;
  // Brings the run to its end; the status it ends with.
  void (*drive)(WineConsole& test, PtyTerminal& terminal);
  unsigned long status;
};

const WayOut waysOut[] = {
    {"UsageText", {}, [](WineConsole&, PtyTerminal&) {}, 0},
    {"TrimmedList",
     {"FILES.BBS", "32"},
     [](WineConsole& run, PtyTerminal& terminal) {
       ASSERT_TRUE(run.waitForThePause(terminal));
       run.endWithAKey(terminal);
     },
     0},
    {"MissingList",
     {"NOFILE.BBS", "32"},
     [](WineConsole& run, PtyTerminal& terminal) {
       ASSERT_TRUE(run.waitForConsoleText(terminal, keyPrompt));
       terminal.pumpUntil([] { return false; }, 500ms);
       run.endWithAKey(terminal);
     },
     255},
    {"Break",
     {"BIG.BBS", "32"},
     [](WineConsole& run, PtyTerminal& terminal) {
       const fs::path written = run.directory() / "BIG.$$$";
       ASSERT_TRUE(terminal.pumpUntil(
           [&] { return fs::exists(written) && fs::file_size(written) > 0; }, 60s));
       terminal.sendKeys("\x03");
       ASSERT_TRUE(run.waitForConsoleText(terminal, keyPrompt));
       terminal.pumpUntil([] { return false; }, 1s);
       run.endWithAKey(terminal);
     },
     controlCExit},
};

std::ostream& operator<<(std::ostream& out, const WayOut& way) {
  return out << way.name;
}

class ConsoleSettings : public WineConsole, public ::testing::WithParamInterface<WayOut> {};

// The console starts without virtual-terminal processing and in code page
// 437, both of which the run changes; every way out puts them back.
TEST_P(ConsoleSettings, ArePutBackOnTheWayOut) {
  const WayOut& way = GetParam();
  writeFileBytes(directory_ / "FILES.BBS", listOf(3));
  std::string big;
  for (int i = 0; i < 2000; ++i) big += listOf(50);
  writeFileBytes(directory_ / "BIG.BBS", big);
  PtyTerminal terminal(25, 80);
  start(terminal, way.arguments);
  way.drive(*this, terminal);
  ASSERT_TRUE(terminal.waitForExit(30s).has_value());
  const ConsoleSnapshot last = snapshot();
  ASSERT_TRUE(last.ended) << "no snapshot after the end";
  EXPECT_EQ(last.status, way.status);
  ASSERT_EQ(last.settings.size(), 4u);
  for (const auto& [name, setting] : last.settings) {
    EXPECT_EQ(setting.second, setting.first) << name;
  }
  EXPECT_EQ(last.settings.at("output-mode").first & virtualTerminalProcessing, 0u);
  EXPECT_EQ(last.settings.at("output-code-page").first, 437u);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ConsoleSettings, ::testing::ValuesIn(waysOut),
                         [](const auto& param) { return std::string(param.param.name); });

struct PauseKey {
  const char* name;
  const char* bytes;  // as the terminal sends the key
  unsigned long virtualKey;
};

std::ostream& operator<<(std::ostream& out, const PauseKey& key) {
  return out << key.name;
}

class KeyEndingThePause : public WineConsole, public ::testing::WithParamInterface<PauseKey> {};

// On Windows a key is one event, whole, whatever it is: the pause only
// looks, and the key stays in the console's input for the shell.
TEST_P(KeyEndingThePause, EndsItAndStaysForTheShell) {
  writeFileBytes(directory_ / "FILES.BBS", listOf(2));
  PtyTerminal terminal(25, 80);
  start(terminal, {"FILES.BBS", "32"});
  ASSERT_TRUE(waitForThePause(terminal));
  const auto pressed = std::chrono::steady_clock::now();
  terminal.sendKeys(GetParam().bytes);
  // Left to itself the pause goes on for five seconds.
  ASSERT_TRUE(terminal.waitForExit(30s).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 3s) << "the key did not end the pause";
  const ConsoleSnapshot last = snapshot();
  EXPECT_EQ(last.status, 0u);
  ASSERT_FALSE(last.keys.empty()) << "the key did not stay for the shell";
  EXPECT_EQ(last.keys.front().virtualKey, GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEndingThePause,
                         ::testing::Values(PauseKey{"Letter", "x", 'X'},
                                           PauseKey{"Escape", "\x1b", 0x1B},
                                           PauseKey{"UpArrow", "\x1b[A", 0x26},
                                           PauseKey{"FunctionKey", "\x1b[15~", 0x74}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kolvex::testing
