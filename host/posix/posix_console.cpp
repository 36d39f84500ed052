// The controlling terminal, /dev/tty, owned for the run. Keys typed on it
// belong to whoever reads next (after the end, the shell), and the only way
// to look at them is to read them: a step that must take a few bytes out of
// the queue reads it whole and puts the rest back, where the system lets it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/console.h"
#include "host/fd_output.h"
#include "host/posix/posix_calls.h"
#include "host/posix/posix_console.h"
#include "host/typed_keys.h"

namespace kolvex::screen {
namespace {

using Clock = ConsoleClock;

bool consoleOpened = false;
int consoleFd = -1;

termios savedModes{};
termios runModes{};
termios runModesWithoutStopKey{};
bool takeTried = false;
// Read by signal handlers: set only once savedModes is complete.
volatile std::sig_atomic_t modesTaken = 0;

termios modesBeforeSingleKey{};
bool singleKeyModesSet = false;

// A signal handler writes a byte here to end a wait; the wait watches the
// other end.
int wakeRead = -1;
volatile std::sig_atomic_t wakeWrite = -1;
volatile std::sig_atomic_t wakeWindowOpen = 0;

// The query went out and its answer did not come within the first wait.
struct LateAnswer {
  int fd = -1;
  bool outstanding = false;
  Clock::time_point askedAt;
};
LateAnswer lateAnswer;

void openConsole() {
  if (consoleOpened) return;
  consoleOpened = true;
  consoleFd = posix::openHandle("/dev/tty", O_RDWR);
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = ends[0];
    wakeWrite = ends[1];
  }
}

std::string_view environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A terminal open for reading as well as writing, which can be asked where
// its cursor stands.
bool isQueryableTerminal(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR && isTerminal(fd);
}

int pendingInputBytes(int fd) {
  int count = 0;
  if (fd < 0 || ::ioctl(fd, FIONREAD, &count) != 0) return 0;
  return count;
}

void drainWake() {
  char buffer[64];
  while (wakeRead >= 0 && posix::readSome(wakeRead, buffer, sizeof buffer) > 0) {
  }
}

timespec toTimespec(std::chrono::nanoseconds span) {
  timespec result{};
  result.tv_sec = static_cast<time_t>(span.count() / 1000000000);
  result.tv_nsec = static_cast<long>(span.count() % 1000000000);
  return result;
}

// The one wait on the terminal. A wait inside another (the rest of a key's
// sequence while a pause runs) leaves a wake to the outer one.
ConsoleWait waitOn(int fd, std::optional<Clock::time_point> deadline, KeyWatch& keys,
                   bool wakeEnds) {
  const bool watching = keys.watching && fd >= 0;
  for (;;) {
    std::optional<std::chrono::nanoseconds> left;
    if (deadline) {
      left = *deadline - Clock::now();
      if (left->count() <= 0) return ConsoleWait::TimeUp;
    }
    pollfd watched[2] = {};
    nfds_t count = 0;
    int wakeIndex = -1;
    int keyIndex = -1;
    if (wakeEnds && wakeWindowOpen != 0 && wakeRead >= 0) {
      wakeIndex = static_cast<int>(count);
      watched[count++] = {wakeRead, POLLIN, 0};
    }
    const bool counting = watching && keys.typedBefore > 0;
    if (counting) {
      left = left ? std::min<std::chrono::nanoseconds>(*left, typedAheadCheck) : typedAheadCheck;
    } else if (watching) {
      keyIndex = static_cast<int>(count);
      watched[count++] = {fd, POLLIN, 0};
    }
    timespec timeout{};
    if (left) timeout = toTimespec(*left);
    const int ready = ::ppoll(watched, count, left ? &timeout : nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ConsoleWait::Failed;
    }
    if (wakeIndex >= 0 && (watched[wakeIndex].revents & POLLIN) != 0) {
      drainWake();
      return ConsoleWait::Woken;
    }
    if (keyIndex >= 0) {
      const short events = watched[keyIndex].revents;
      if ((events & POLLIN) != 0) return ConsoleWait::KeyTyped;
      if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) return ConsoleWait::KeyboardGone;
    } else if (counting) {
      const int typedNow = pendingInputBytes(fd);
      if (typedNow > keys.typedBefore) return ConsoleWait::KeyTyped;
      keys.typedBefore = typedNow;
    }
  }
}

void readPending(int fd, std::string& keys) {
  for (int waiting = pendingInputBytes(fd); waiting > 0; waiting = pendingInputBytes(fd)) {
    char buffer[256];
    const auto wanted = std::min(static_cast<std::size_t>(waiting), sizeof buffer);
    const ssize_t got = posix::readSome(fd, buffer, wanted);
    if (got <= 0) return;
    keys.append(buffer, static_cast<std::size_t>(got));
  }
}

// Takes the late answer out of bytes read from the terminal, once it is
// there; from then on nothing is taken out any more.
void removeLateCursorAnswer(std::string& bytes) {
  if (!lateAnswer.outstanding) return;
  const std::optional<FoundCursorReport> found = findCursorReport(bytes);
  if (!found) return;
  bytes.erase(found->start, found->length);
  lateAnswer.outstanding = false;
}

// Reads what the user typed and is waiting now, a late cursor answer
// among it taken out; when it ends in the start of an escape sequence,
// waits a moment for the sequence's other bytes.
std::string takeTypedKeys(int fd) {
  std::string keys;
  if (fd < 0) return keys;
  readPending(fd, keys);
  const auto deadline = Clock::now() + keySequenceRest;
  while (endsInsideEscapeKey(keys)) {
    KeyWatch more{true, 0};
    if (waitOn(fd, deadline, more, false) != ConsoleWait::KeyTyped) break;
    const std::size_t before = keys.size();
    readPending(fd, keys);
    if (keys.size() == before) break;
  }
  removeLateCursorAnswer(keys);
  return keys;
}

// Puts the bytes back at the end of the terminal's input, in order.
void putKeysBack(int fd, std::string_view keys) {
  for (const char key : keys) {
    if (::ioctl(fd, TIOCSTI, &key) != 0) return;
  }
}

// Linux 6.2 and later may refuse TIOCSTI to anyone without CAP_SYS_ADMIN.
bool hasSystemAdministration() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    std::istringstream value(line.substr(7));
    unsigned long long effective = 0;
    value >> std::hex >> effective;
    constexpr int capSysAdmin = 21;
    return ((effective >> capSysAdmin) & 1U) != 0;
  }
  return false;
}

// Whether the system lets this program put bytes back into the terminal's
// input; where it does not, nothing may be read from the queue that is not
// this program's to take.
bool canPutKeysBack() {
  static const bool allowed = [] {
    std::ifstream legacy("/proc/sys/dev/tty/legacy_tiocsti");
    int setting = 1;
    if (legacy && (legacy >> setting) && setting == 0) return hasSystemAdministration();
    return true;
  }();
  return allowed;
}

termios runModesFrom(termios modes) {
  // Single keys become visible to a watcher (FIONREAD) as soon as they are
  // typed, and they stay queued for whoever reads next: the shell, after the
  // end.
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // The stop key suspends the program in the kernel: its next screen output
  // waits until any key is typed. That key is not swallowed but stays queued,
  // and the program waits at that output rather than before a statement;
  // the keys that on a PC keyboard do not resume (Shift, Ctrl, Alt, the lock
  // keys) send nothing to a terminal, so they do not resume here either.
  modes.c_iflag |= IXON | IXANY;
  return modes;
}

}  // namespace

ConsoleFacts probeConsole() {
  openConsole();
  ConsoleFacts facts;
  facts.outputIsTerminal = isTerminal(STDOUT_FILENO);
  std::optional<CursorPosition> size = terminalSize(STDOUT_FILENO);
  if (!size && consoleFd >= 0) size = terminalSize(consoleFd);
  if (size) {
    facts.rows = size->row;
    facts.columns = size->column;
  }
  // GNU screen fills erased cells with the default colours unless told
  // otherwise; tmux, which may call itself "screen", does not.
  facts.backgroundErase =
      !startsWith(environmentValue("TERM"), "screen") || !environmentValue("TMUX").empty();
  return facts;
}

std::optional<CursorPosition> terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return CursorPosition{size.ws_row, size.ws_col};
}

bool isTerminal(int fd) {
  return ::isatty(fd) != 0;
}

bool standardInputIsTerminal() {
  return isTerminal(STDIN_FILENO);
}

void takeConsole() {
  openConsole();
  if (takeTried) return;
  takeTried = true;
  if (consoleFd < 0 || ::tcgetpgrp(consoleFd) != ::getpgrp() ||
      ::tcgetattr(consoleFd, &savedModes) != 0) {
    return;
  }
  runModes = runModesFrom(savedModes);
  runModesWithoutStopKey = runModes;
  runModesWithoutStopKey.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modesTaken = 1;
  ::tcsetattr(consoleFd, TCSANOW, &runModes);
}

void retakeConsole() {
  if (modesTaken != 0) ::tcsetattr(consoleFd, TCSANOW, &runModes);
}

void clearStartingConsole() {
  if (consoleFd >= 0) sendAll(consoleFd, "\x1b[H\x1b[2J");
}

void giveConsoleBack() {
  if (modesTaken != 0) ::tcsetattr(consoleFd, TCSANOW, &savedModes);
}

void restartHeldOutput() {
  // tcflow cannot undo the stop key, but the terminal lets held output go
  // on when the stop key is switched off.
  if (modesTaken != 0) ::tcsetattr(consoleFd, TCSANOW, &runModesWithoutStopKey);
}

std::optional<CursorPosition> queryCursorPosition(std::chrono::milliseconds timeout) {
  openConsole();
  int fd = consoleFd;
  if (fd < 0 && isQueryableTerminal(STDOUT_FILENO)) fd = STDOUT_FILENO;
  if (fd < 0 || pendingInputBytes(fd) > 0) return std::nullopt;
  termios found{};
  if (::tcgetattr(fd, &found) != 0) return std::nullopt;
  termios asking = found;
  asking.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  asking.c_cc[VMIN] = 0;
  asking.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &asking) != 0) return std::nullopt;

  sendAll(fd, "\x1b[6n");
  const auto askedAt = Clock::now();
  const auto deadline = askedAt + timeout;
  std::string reply;
  std::optional<FoundCursorReport> report;
  while (!report && reply.size() < 64) {
    KeyWatch answer{true, 0};
    if (waitOn(fd, deadline, answer, false) != ConsoleWait::KeyTyped) break;
    // One byte at a time: a key typed just after the answer stays queued.
    char byte = 0;
    if (posix::readSome(fd, &byte, 1) <= 0) break;
    reply += byte;
    if (byte == 'R') report = findCursorReport(reply);
  }
  if (report) {
    reply.erase(report->start, report->length);
  } else {
    lateAnswer = LateAnswer{fd, true, askedAt};
  }
  // What came before the answer, or instead of it, was typed by the user.
  putKeysBack(fd, reply);
  ::tcsetattr(fd, TCSANOW, &found);
  if (!report) return std::nullopt;
  return report->position;
}

void awaitLateCursorAnswer(std::chrono::milliseconds limitAfterQuery) {
  // Where the keys could not be put back, reading them would take them
  // from the shell: the answer is then left where it is.
  if (!lateAnswer.outstanding || lateAnswer.fd < 0 || !canPutKeysBack()) return;
  const int fd = lateAnswer.fd;
  const auto deadline = lateAnswer.askedAt + limitAfterQuery;
  // A signal (a terminate request, the interrupt key) wakes the wait: the
  // program has to act on it now.
  const WakeWindow wakeable;
  KeyWatch keys{true, pendingInputBytes(fd)};
  bool lookAtQueue = keys.typedBefore > 0;
  while (lateAnswer.outstanding) {
    if (lookAtQueue) {
      std::string typed = takeTypedKeys(fd);
      putKeysBack(fd, typed);
      keys.typedBefore = static_cast<int>(typed.size());
      lookAtQueue = false;
      continue;
    }
    if (waitOn(fd, deadline, keys, true) != ConsoleWait::KeyTyped) return;
    lookAtQueue = true;
  }
}

void discardTypedKeys() {
  if (consoleFd < 0) return;
  // Read first, so that a late cursor answer among the keys counts as come.
  if (lateAnswer.outstanding) takeTypedKeys(consoleFd);
  ::tcflush(consoleFd, TCIFLUSH);
}

KeyWatch watchTypedKeys() {
  return KeyWatch{consoleFd >= 0, pendingInputBytes(consoleFd)};
}

ConsoleWait waitForConsole(std::optional<Clock::time_point> deadline, KeyWatch& keys) {
  return waitOn(consoleFd, deadline, keys, true);
}

WakeWindow::WakeWindow() {
  openConsole();
  drainWake();
  wakeWindowOpen = 1;
}

WakeWindow::~WakeWindow() {
  wakeWindowOpen = 0;
}

void wakeConsole() {
  if (wakeWindowOpen == 0 || wakeWrite < 0) return;
  const int savedErrno = errno;
  const char wake = 1;
  // A full pipe already holds a wake.
  posix::writeAll(wakeWrite, &wake, 1);
  errno = savedErrno;
}

bool typedKeyEndsPause(KeyWatch& keys) {
  // Keys that cannot be put back are not read at all.
  if (!canPutKeysBack()) return true;
  std::string typed = takeTypedKeys(consoleFd);
  const bool ends =
      takeKeyThatEndsPause(typed, static_cast<std::size_t>(std::max(keys.typedBefore, 0)));
  putKeysBack(consoleFd, typed);
  if (!ends) keys.typedBefore = static_cast<int>(typed.size());
  return ends;
}

bool takeKeyPress() {
  std::string typed = takeTypedKeys(consoleFd);
  return !typed.empty();
}

SingleKeyModes::SingleKeyModes() {
  openConsole();
  singleKeyModesSet = consoleFd >= 0 && ::tcgetattr(consoleFd, &modesBeforeSingleKey) == 0;
  if (!singleKeyModesSet) return;
  termios keyModes = modesBeforeSingleKey;
  keyModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  keyModes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keyModes.c_cc[VMIN] = 1;
  keyModes.c_cc[VTIME] = 0;
  ::tcsetattr(consoleFd, TCSANOW, &keyModes);
}

SingleKeyModes::~SingleKeyModes() {
  if (singleKeyModesSet) ::tcsetattr(consoleFd, TCSANOW, &modesBeforeSingleKey);
}

}  // namespace kolvex::screen
