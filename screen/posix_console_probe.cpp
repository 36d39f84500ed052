/*
 * Finds out what the terminal can do and where its cursor stands, from the environment, from ioctl
 * calls and by asking the terminal itself. probeConsole opens /dev/tty and leaves the descriptor
 * open in the facts it returns. queryCursorPosition changes the terminal's modes while it waits
 * for the answer, then sets back the ones it found. An answer that misses the timeout is announced
 * to expectLateCursorAnswer, so that it can still be told from typed keys later.
 */
#include "screen/console_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screen/fd_output.h"
#include "screen/posix_wait.h"
#include "screen/typed_keys.h"

namespace kolvex::screen {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

// Zero also stands for a missing terminal or a failed ioctl, not just for an empty queue.
int pendingInputBytes(int terminalFd) {
  int count = 0;
  if (terminalFd < 0 || ::ioctl(terminalFd, FIONREAD, &count) != 0) return 0;
  return count;
}

std::optional<CursorPosition> terminalSize(int fd) {
  winsize size{};
  // A terminal may report 0 rows or columns when its size was never set; that counts as unknown.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return CursorPosition{size.ws_row, size.ws_col};
}

ConsoleFacts probeConsole() {
  ConsoleFacts facts;
  facts.outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;
  const std::string_view term = environmentValue("TERM");
  facts.dumbTerminal = term == "dumb";
  facts.keyboardFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::optional<CursorPosition> size = terminalSize(STDOUT_FILENO);
  if (!size && facts.keyboardFd >= 0) size = terminalSize(facts.keyboardFd);
  if (size) {
    facts.rows = size->row;
    facts.columns = size->column;
  }
  const std::string_view colorTerm = environmentValue("COLORTERM");
  if (colorTerm == "truecolor" || colorTerm == "24bit") facts.colorMode = ColorMode::TrueColor;
  // GNU screen fills erased cells with the default colours unless told
  // otherwise; tmux, which may call itself "screen", does not.
  facts.backgroundErase = !startsWith(term, "screen") || !environmentValue("TMUX").empty();
  return facts;
}

std::optional<CursorPosition> queryCursorPosition(int terminalFd,
                                                  std::chrono::milliseconds timeout) {
  // Keys already queued would be read ahead of the answer, so the question is then not asked.
  if (terminalFd < 0 || pendingInputBytes(terminalFd) > 0) return std::nullopt;
  termios found{};
  if (::tcgetattr(terminalFd, &found) != 0) return std::nullopt;
  termios asking = found;
  // The answer ends in R, not in a line end: with ICANON on it would not become readable, and with
  // ECHO on it would show on the screen.
  asking.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at 0 a read returns at once even when nothing is there; the waiting is left to
  // waitToRead and its deadline.
  asking.c_cc[VMIN] = 0;
  asking.c_cc[VTIME] = 0;
  if (::tcsetattr(terminalFd, TCSANOW, &asking) != 0) return std::nullopt;

  sendAll(terminalFd, "\x1b[6n");
  const auto askedAt = std::chrono::steady_clock::now();
  const auto deadline = askedAt + timeout;
  std::string reply;
  std::optional<FoundCursorReport> report;
  while (!report && reply.size() < 64) {
    if (!waitToRead(terminalFd, deadline)) break;
    // One byte at a time: a key typed just after the answer stays queued.
    char byte = 0;
    const ssize_t got = ::read(terminalFd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reply += byte;
    // With x typed ahead of the answer ESC[5;10R, the report starts at 1 and is 7 bytes long, so x
    // alone is left to put back.
    if (byte == 'R') report = findCursorReport(reply);
  }
  if (report) {
    reply.erase(report->start, report->length);
  } else {
    expectLateCursorAnswer(terminalFd, askedAt);
  }
  // What came before the answer, or instead of it, was typed by the user.
  putKeysBack(terminalFd, reply);
  ::tcsetattr(terminalFd, TCSANOW, &found);
  if (!report) return std::nullopt;
  return report->position;
}

bool isTerminal(int fd) {
  return ::isatty(fd) != 0;
}

bool isQueryableTerminal(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR && ::isatty(fd) != 0;
}

bool standardInputIsTerminal() {
  return isTerminal(STDIN_FILENO);
}

}  // namespace kolvex::screen
