/*
 * Runs a program or function on a pseudo-terminal and plays the terminal in front of it. Bytes
 * read from the master side, or from the tap file when one is set, go into a libvterm emulator,
 * whose screen the tests query by rows and columns counted from 1. The emulator's replies to
 * queries collect in a buffer and go back to the program at once or after a delay. Nothing moves
 * in the background: output, delayed answers and the child's exit are handled only while the test
 * calls a method that pumps.
 */
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace kolvex::testing {
namespace {

// The leading byte tells the length, and each byte after it carries six bits. U+2190 takes the
// three-byte branch: 0x2190 >> 12 is 2, giving E2, the middle six bits are 6, giving 86, and the
// low six are 0x10, giving 90.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The default test comes first because libvterm's default colors also carry a concrete value; such
// a color is reported as default alone, without index or RGB.
TerminalColor colorOf(const VTermColor& color, bool isForeground) {
  TerminalColor result;
  result.isDefault = isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&color) != 0
                                  : VTERM_COLOR_IS_DEFAULT_BG(&color) != 0;
  if (result.isDefault) return result;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    result.isIndexed = true;
    result.index = color.indexed.idx;
  } else {
    result.red = color.rgb.red;
    result.green = color.rgb.green;
    result.blue = color.rgb.blue;
  }
  return result;
}

// Writes all of the bytes to a non-blocking descriptor, waiting while it is full.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      // A write may take only part of the bytes, so the rest goes round again.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd waitForRoom{fd, POLLOUT, 0};
      ::poll(&waitForRoom, 1, 100);
    } else {
      return;  // the child side is gone
    }
  }
}

// An entry with an equals sign sets a variable and one without removes it. The split is at the
// first sign, so "A=b=c" sets A to "b=c" and "A=" sets it to empty. It is called only in the
// forked child, so the test's own environment stays as it is.
void applyEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos) {
      ::unsetenv(entry.c_str());
    } else {
      ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
}

}  // namespace

TerminalColor indexedColor(std::uint8_t index) {
  TerminalColor color;
  color.isDefault = false;
  color.isIndexed = true;
  color.index = index;
  return color;
}

TerminalColor rgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  TerminalColor color;
  color.isDefault = false;
  color.red = red;
  color.green = green;
  color.blue = blue;
  return color;
}

// Nested in the class so that the static functions libvterm can call reach its private members.
// The user pointer is the VirtualTerminal itself, and the calls arrive while feed is inside
// vterm_input_write.
struct VirtualTerminal::Callbacks {
  static void output(const char* bytes, size_t length, void* user) {
    static_cast<VirtualTerminal*>(user)->replies_.append(bytes, length);
  }
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VirtualTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_TITLE && value->string != nullptr) self->title_ = value->string;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<VirtualTerminal*>(user)->bells_;
    return 1;
  }
};

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &Callbacks::output, this);
  // libvterm keeps the pointer to this table and not a copy, so the table has to outlive the
  // constructor; one static table serves all terminals. The terminal's own address is registered
  // as well, so the object must stay where it is while vterm_ lives.
  static const VTermScreenCallbacks screenCallbacks = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = &Callbacks::setTermProp;
    callbacks.bell = &Callbacks::bell;
    return callbacks;
  }();
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen, &screenCallbacks, this);
  vterm_screen_reset(screen, 1);
}

VirtualTerminal::~VirtualTerminal() {
  vterm_free(vterm_);
}

void VirtualTerminal::feed(std::string_view bytes) {
  bytesFed_ += bytes.size();
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// Hands the replies over and leaves the buffer empty, so that no reply is sent twice.
std::string VirtualTerminal::takeReplies() {
  std::string taken;
  taken.swap(replies_);
  return taken;
}

TerminalCell VirtualTerminal::cell(int row, int column) const {
  // Callers count from 1 as terminal sequences do, while libvterm counts from 0, hence the
  // subtraction below.
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("cell outside the terminal");
  }
  VTermScreenCell raw{};
  vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row - 1, column - 1}, &raw);
  TerminalCell result;
  result.codepoint = raw.chars[0];
  result.foreground = colorOf(raw.fg, true);
  result.background = colorOf(raw.bg, false);
  result.bold = raw.attrs.bold != 0;
  result.blink = raw.attrs.blink != 0;
  result.reverse = raw.attrs.reverse != 0;
  return result;
}

std::string VirtualTerminal::cellText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    VTermScreenCell raw{};
    vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row - 1, column - 1}, &raw);
    if (raw.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // right half of a wide glyph
    // A cell nothing was written to has no character; a blank in its place keeps the gaps between
    // words, so a row can be searched as plain text.
    if (raw.chars[0] == 0) {
      text += ' ';
      continue;
    }
    // One cell can hold a base character followed by combining marks, and a zero ends the list
    // early.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      appendUtf8(text, raw.chars[i]);
    }
  }
  return text;
}

std::string VirtualTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += cellText(row) + "\n";
  return text;
}

int VirtualTerminal::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VirtualTerminal::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

PtyTerminal::PtyTerminal(int rows, int columns, PtyTerminalOptions options)
    : terminal_(rows, columns), options_(std::move(options)) {}

PtyTerminal::~PtyTerminal() {
  // Once exit_ is set the child has been reaped and its number may belong to another process, so
  // it must not be signalled. Otherwise the negative number reaches the whole process group, which
  // forkpty's new session made the child the leader of, and waitpid leaves no zombie behind.
  if (child_ > 0 && !exit_) {
    ::kill(-child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (masterFd_ >= 0) ::close(masterFd_);
  if (screenTapFd_ >= 0) ::close(screenTapFd_);
}

// The shared start of both kinds of program. The child gets the emulator's size as its window size
// and runs inChild, which should exec or exit; if it returns, as after a failed execvp, the child
// ends with 127. One object launches one program only.
void PtyTerminal::launch(const std::function<void()>& inChild) {
  if (child_ > 0) throw std::logic_error("the terminal already runs a program");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(terminal_.rows());
  size.ws_col = static_cast<unsigned short>(terminal_.columns());
  const pid_t pid = ::forkpty(&masterFd_, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // A new terminal session starts with the default signal actions,
    // whatever the test runner inherited (a background job ignores the
    // interrupt signal, and so would every program started from it).
    for (const int signalNumber :
         {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) {
      ::signal(signalNumber, SIG_DFL);
    }
    // The signal mask survives exec, so a signal blocked in the test runner would otherwise stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    inChild();
    ::_exit(127);
  }
  // Only the parent gets here. The master is made non-blocking so that neither a full nor an empty
  // terminal can hold the test up inside a read or write.
  child_ = pid;
  ::fcntl(masterFd_, F_SETFL, ::fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
  // Whatever the pre-filled terminal was asked before the child existed
  // has no one to go to.
  terminal_.takeReplies();
}

void PtyTerminal::start(const PtyProgram& program) {
  if (program.argv.empty()) throw std::invalid_argument("no program to run");
  launch([&program, this] {
    applyEnvironment(program.environment);
    if (!options_.screenTap.empty()) {
      ::setenv("KOLVEX_CONSOLE_TAP", options_.screenTap.c_str(), 1);
      // A terminal filled before the start has its cursor somewhere already; the position is
      // passed as row;column, both from 1, so "1;1" is the top left corner.
      const std::string cursor = std::to_string(cursorRow()) + ";" + std::to_string(cursorColumn());
      ::setenv("KOLVEX_CONSOLE_CURSOR", cursor.c_str(), 1);
    }
    if (!program.workingDirectory.empty() && ::chdir(program.workingDirectory.c_str()) != 0) {
      ::_exit(126);
    }
    // execvp wants a null-terminated array of pointers. They point into program.argv, which the
    // child holds in its own copy of memory until exec replaces it.
    std::vector<char*> argv;
    for (const std::string& argument : program.argv) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
  });
}

// Runs the body in the forked copy of the test process. Leaving through _exit skips the exit
// handlers and the static destructors that belong to the test runner.
void PtyTerminal::startFunction(const std::function<int()>& body,
                                const std::vector<std::string>& environment) {
  launch([&body, &environment] {
    applyEnvironment(environment);
    ::_exit(body());
  });
}

std::string PtyTerminal::deviceName() const {
  const char* name = masterFd_ >= 0 ? ::ptsname(masterFd_) : nullptr;
  return name != nullptr ? name : "";
}

// Looks without waiting and without reading, so the bytes stay for the next drainOnce.
bool PtyTerminal::outputWaiting() const {
  if (masterFd_ < 0 || masterClosed_) return false;
  pollfd readable{masterFd_, POLLIN, 0};
  return ::poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN) != 0;
}

void PtyTerminal::sendKeys(std::string_view bytes) {
  if (masterFd_ >= 0 && !masterClosed_) writeAll(masterFd_, bytes);
}

// Asks without waiting whether the child has ended and stores the result once. The early return
// matters, since a child can be waited for successfully only once.
void PtyTerminal::reapChild() {
  if (child_ <= 0 || exit_) return;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return;
  ExitResult result;
  // The code is the signal's number when signaled is set and the exit status otherwise.
  if (WIFSIGNALED(status)) {
    result.signaled = true;
    result.code = WTERMSIG(status);
  } else {
    result.code = WEXITSTATUS(status);
  }
  exit_ = result;
}

void PtyTerminal::sendDueAnswers() {
  const auto now = std::chrono::steady_clock::now();
  // Answers are queued in the order they came up and with the same delay, so the front one is due
  // first and the loop can stop at the first that is not. Once the master has closed they are
  // dropped unsent.
  while (!delayedAnswers_.empty() && delayedAnswers_.front().due <= now) {
    if (!masterClosed_) writeAll(masterFd_, delayedAnswers_.front().bytes);
    delayedAnswers_.erase(delayedAnswers_.begin());
  }
}

void PtyTerminal::readScreenTap() {
  if (options_.screenTap.empty()) return;
  // The other side makes the file once it runs.
  if (screenTapFd_ < 0) screenTapFd_ = ::open(options_.screenTap.c_str(), O_RDONLY | O_CLOEXEC);
  if (screenTapFd_ < 0) return;
  char buffer[65536];
  ssize_t got = 0;
  // The descriptor stays open between calls, so each read goes on where the last one stopped; a
  // read of 0 bytes means only that nothing more has been written yet.
  while ((got = ::read(screenTapFd_, buffer, sizeof buffer)) > 0) {
    terminal_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

// One step of the pump: tap file, due answers, then at most one read from the master. True means
// that bytes came from the master; false covers a timeout, a closed master and an interrupted read
// alike, so callers look at masterClosed_ to tell them apart.
bool PtyTerminal::drainOnce(std::chrono::milliseconds wait) {
  readScreenTap();
  if (masterFd_ < 0 || masterClosed_) return false;
  sendDueAnswers();
  if (!delayedAnswers_.empty()) {
    const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
        delayedAnswers_.front().due - std::chrono::steady_clock::now());
    // The cast drops fractions of a millisecond, and the added one keeps poll from returning just
    // before the answer is due: with 4.6 ms left and a wait of 20 it polls for 5. An overdue
    // answer gives at least 0, never a negative value, which poll would take as no limit.
    wait = std::clamp(untilDue + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
  }
  pollfd readable{masterFd_, POLLIN, 0};
  const int ready = ::poll(&readable, 1, static_cast<int>(wait.count()));
  // The wait may have been cut short for an answer, which has to go out even if nothing can be
  // read.
  sendDueAnswers();
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t got = ::read(masterFd_, buffer, sizeof buffer);
  if (got > 0) {
    const std::string_view bytes(buffer, static_cast<std::size_t>(got));
    if (options_.keepsReceivedBytes) received_ += bytes;
    // With a tap the screen is built from the file alone. The master is still read, or the program
    // would block once the terminal's buffer was full.
    if (!options_.screenTap.empty()) return true;
    terminal_.feed(bytes);
    const std::string replies = terminal_.takeReplies();
    if (options_.answersQueries && !replies.empty()) {
      if (options_.answerDelay.count() > 0) {
        delayedAnswers_.push_back(
            {std::chrono::steady_clock::now() + options_.answerDelay, replies});
      } else {
        writeAll(masterFd_, replies);
      }
    }
    return true;
  }
  if (got == 0 || (errno != EAGAIN && errno != EINTR)) masterClosed_ = true;  // EIO: slave gone
  return false;
}

// The condition is tested before the clock, so even a timeout of zero tests it once, and it is
// tested again after each chunk of output. Waiting in slices of at most 20 ms lets a quiet
// program's exit be noticed soon.
bool PtyTerminal::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (!drainOnce(std::min(left, std::chrono::milliseconds(20)))) {
      reapChild();
      // With the child reaped and the master closed no more output can come from it, so the
      // condition gets a last look instead of using up the timeout.
      if (exit_ && masterClosed_) return done();
      // The slave side has closed but the child has not ended yet.
      if (masterClosed_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

bool PtyTerminal::waitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return pumpUntil([&] { return cellText(row).find(text) != std::string::npos; }, timeout);
}

// Gives nothing when no program was launched or when it is still running at the timeout; in the
// second case a later call can wait again. After a successful wait the screen holds the program's
// last output too.
std::optional<ExitResult> PtyTerminal::waitForExit(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return std::nullopt;
  const bool ended = pumpUntil(
      [this] {
        reapChild();
        return exit_.has_value();
      },
      timeout);
  if (!ended) return std::nullopt;
  // The child is gone, so all it wrote is already waiting on the master.
  while (drainOnce(std::chrono::milliseconds(0))) {
  }
  readScreenTap();
  return exit_;
}

}  // namespace kolvex::testing
