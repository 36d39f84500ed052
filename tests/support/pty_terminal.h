// A real terminal emulator (libvterm) on the master side of a fresh
// pseudo-terminal, with a program or a forked function on the slave side.
// Everything the program writes is drained into the emulator, which answers
// queries (cursor-position reports) the way a terminal does. Rows and
// columns are 1-based throughout.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

namespace kolvex::testing {

struct TerminalColor {
  bool isDefault = true;  // the terminal's own default colour
  bool isIndexed = false;
  std::uint8_t index = 0;                     // palette index when isIndexed
  std::uint8_t red = 0, green = 0, blue = 0;  // when neither default nor indexed

  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};

// A palette colour as a cell reports it after SGR 30-37 / 90-97 / 40-47.
TerminalColor indexedColor(std::uint8_t index);
TerminalColor rgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

struct TerminalCell {
  // 0 for a cell nothing was ever written to (or one erased by the terminal
  // itself); a written blank is 32.
  char32_t codepoint = 0;
  TerminalColor foreground;
  TerminalColor background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct ExitResult {
  bool signaled = false;
  int code = 0;  // exit status, or the signal number when signaled
};

// The emulator alone, for feeding bytes straight from memory.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void feed(std::string_view bytes);
  // What the terminal itself would send back (answers to queries), taken.
  std::string takeReplies();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  TerminalCell cell(int row, int column) const;
  // The row as UTF-8, every column, never-written cells as blanks.
  std::string cellText(int row) const;
  // All rows, each ended by '\n', for failure messages.
  std::string screenText() const;
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int bellCount() const { return bells_; }
  const std::string& title() const { return title_; }
  std::size_t bytesFed() const { return bytesFed_; }

 private:
  struct Callbacks;
  int rows_;
  int columns_;
  ::VTerm* vterm_;
  std::string replies_;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::string title_;
  std::size_t bytesFed_ = 0;
};

struct PtyProgram {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  // "NAME=value" sets, "NAME" alone unsets; the rest is inherited.
  std::vector<std::string> environment;
  std::string workingDirectory;  // empty: the current one
};

struct PtyTerminalOptions {
  // A terminal that answers no queries (cursor-position reports) at all.
  bool answersQueries = true;
  // Answers reach the program this much after the query, as over a slow
  // link; meanwhile the terminal goes on showing output and taking keys.
  std::chrono::milliseconds answerDelay{0};
  // Keeps every byte the program sent, for checks of the raw stream.
  bool keepsReceivedBytes = false;
  // A file the program's screen output is appended to by something else
  // (kolvex_console_tap.exe under Wine, whose console draws its own copy
  // onto the pseudo-terminal): the emulator shows the file's bytes, and
  // what comes through the pseudo-terminal is read and dropped. The
  // program finds the file's name in KOLVEX_CONSOLE_TAP, and the row and
  // column of the emulator's cursor in KOLVEX_CONSOLE_CURSOR ("25;1"), for
  // the console to start from where the emulator's cursor is.
  std::string screenTap = {};
};

class PtyTerminal {
 public:
  PtyTerminal(int rows, int columns, PtyTerminalOptions options = {});
  // Kills what still runs: the child leads a session and a process group
  // of its own, so a shell's children go with it.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Before start: shown by the terminal as if earlier output had left it
  // there (pre-filled rows, the cursor's place).
  void feed(std::string_view bytes) { terminal_.feed(bytes); }

  void start(const PtyProgram& program);
  // The child runs body in a fresh session with the pseudo-terminal as its
  // controlling terminal and standard input, output and error, and exits
  // with what it returns.
  void startFunction(const std::function<int()>& body,
                     const std::vector<std::string>& environment = {});

  void sendKeys(std::string_view bytes);
  // Drains the program's output into the terminal until done() holds or the
  // time is up; answers whether done() held.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  bool waitForText(int row, std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Drains until the child has ended and its output is all read.
  std::optional<ExitResult> waitForExit(
      std::chrono::milliseconds timeout = std::chrono::seconds(10));

  pid_t childPid() const { return child_; }
  // The program's side of the pseudo-terminal, such as /dev/pts/3.
  std::string deviceName() const;
  const VirtualTerminal& terminal() const { return terminal_; }
  TerminalCell cell(int row, int column) const { return terminal_.cell(row, column); }
  std::string cellText(int row) const { return terminal_.cellText(row); }
  std::string screenText() const { return terminal_.screenText(); }
  int cursorRow() const { return terminal_.cursorRow(); }
  int cursorColumn() const { return terminal_.cursorColumn(); }
  bool cursorVisible() const { return terminal_.cursorVisible(); }
  std::size_t bytesReceived() const { return terminal_.bytesFed(); }
  // Everything received, when the options keep it.
  const std::string& received() const { return received_; }
  // The program has written bytes the terminal has not read yet.
  bool outputWaiting() const;
  // Answers held back by answerDelay that have not gone to the program yet.
  bool answersPending() const { return !delayedAnswers_.empty(); }

 private:
  void launch(const std::function<void()>& inChild);
  // One round of reading; false once the master has nothing more to give.
  bool drainOnce(std::chrono::milliseconds wait);
  void reapChild();
  // Sends the delayed answers whose time has come.
  void sendDueAnswers();
  // Shows what was added to the screen tap since last time.
  void readScreenTap();

  VirtualTerminal terminal_;
  PtyTerminalOptions options_;
  std::string received_;
  struct DelayedAnswer {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::vector<DelayedAnswer> delayedAnswers_;
  int masterFd_ = -1;
  pid_t child_ = -1;
  std::optional<ExitResult> exit_;
  bool masterClosed_ = false;
  int screenTapFd_ = -1;
};

}  // namespace kolvex::testing
