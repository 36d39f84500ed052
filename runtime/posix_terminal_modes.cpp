#include "runtime/terminal_modes.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "screen/cursor_answer.h"

namespace kolvex {
namespace {

int terminalFd = -1;
termios savedModes{};
termios runModes{};
termios runModesWithoutStopKey{};
// Read by signal handlers: set only once savedModes is complete.
volatile std::sig_atomic_t modesTaken = 0;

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

void takeTerminalModes() {
  terminalFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminalFd < 0) return;
  if (::tcgetpgrp(terminalFd) != ::getpgrp() || ::tcgetattr(terminalFd, &savedModes) != 0) {
    ::close(terminalFd);
    terminalFd = -1;
    return;
  }
  runModes = runModesFrom(savedModes);
  runModesWithoutStopKey = runModes;
  runModesWithoutStopKey.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modesTaken = 1;
  applyRunModes();
}

void applyRunModes() {
  if (modesTaken != 0) ::tcsetattr(terminalFd, TCSANOW, &runModes);
}

void restoreTerminalModes() {
  if (modesTaken != 0) ::tcsetattr(terminalFd, TCSANOW, &savedModes);
}

void discardTypedKeys() {
  screen::discardTypedKeys(terminalFd);
}

void restartHeldOutput() {
  // tcflow cannot undo the stop key, but the terminal lets held output go
  // on when the stop key is switched off.
  if (modesTaken != 0) ::tcsetattr(terminalFd, TCSANOW, &runModesWithoutStopKey);
}

}  // namespace kolvex
