#include "host/run_signals.h"

#include <array>
#include <csignal>
#include <cstdlib>

#include "host/console.h"
#include "host/posix/posix_console.h"
#include "host/recorded_requests.h"

namespace kolvex {
namespace {

volatile std::sig_atomic_t jobStopRequested = 0;

// Every key going down ends a running pause; the signals stand for keys.
extern "C" void onInterrupt(int) {
  recordBreakRequest();
  screen::wakeConsole();
}

extern "C" void onJobStop(int) {
  jobStopRequested = 1;
  noteRunEvent();
  screen::wakeConsole();
}

extern "C" void onTerminate(int signalNumber) {
  recordTerminateRequest(signalNumber);
  // Output held by the stop key would keep the program from ever reaching
  // the statement check that acts on the request.
  screen::restartHeldOutput();
  screen::wakeConsole();
}

// The handler is reset before it runs, so the re-raised signal takes its
// default action as soon as this returns.
extern "C" void onFatal(int signalNumber) {
  screen::giveConsoleBack();
  std::raise(signalNumber);
}

enum class Handling { Record, Fatal, Ignore };

struct TakenSignal {
  int number;
  void (*handler)(int);
  Handling handling;
};

const std::array takenSignals = {
    TakenSignal{SIGINT, onInterrupt, Handling::Record},
    TakenSignal{SIGTSTP, onJobStop, Handling::Record},
    TakenSignal{SIGTERM, onTerminate, Handling::Record},
    TakenSignal{SIGHUP, onTerminate, Handling::Record},
    TakenSignal{SIGQUIT, onTerminate, Handling::Record},
    TakenSignal{SIGSEGV, onFatal, Handling::Fatal},
    TakenSignal{SIGBUS, onFatal, Handling::Fatal},
    TakenSignal{SIGILL, onFatal, Handling::Fatal},
    TakenSignal{SIGFPE, onFatal, Handling::Fatal},
    TakenSignal{SIGABRT, onFatal, Handling::Fatal},
    // A report written to a closed pipe is simply lost.
    TakenSignal{SIGPIPE, nullptr, Handling::Ignore},
};

std::array<struct sigaction, takenSignals.size()> previousActions{};
bool signalsTaken = false;

bool wasIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

void takeOverSignals() {
  for (std::size_t i = 0; i < takenSignals.size(); ++i) {
    const TakenSignal& taken = takenSignals[i];
    ::sigaction(taken.number, nullptr, &previousActions[i]);
    // A signal the caller chose to ignore (nohup, a background job of a
    // script) stays ignored.
    if (taken.handling == Handling::Record && wasIgnored(previousActions[i])) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (taken.handling == Handling::Ignore) {
      action.sa_handler = SIG_IGN;
    } else {
      action.sa_handler = taken.handler;
      action.sa_flags = taken.handling == Handling::Fatal ? SA_RESETHAND : SA_RESTART;
    }
    ::sigaction(taken.number, &action, nullptr);
  }
  signalsTaken = true;
}

void giveBackSignals() {
  if (!signalsTaken) return;
  for (std::size_t i = 0; i < takenSignals.size(); ++i) {
    ::sigaction(takenSignals[i].number, &previousActions[i], nullptr);
  }
  signalsTaken = false;
}

bool takeJobStopRequest() {
  if (jobStopRequested == 0) return false;
  jobStopRequested = 0;
  return true;
}

void blockRunSignals() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const TakenSignal& taken : takenSignals) {
    if (taken.handling == Handling::Record) sigaddset(&blocked, taken.number);
  }
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

void stopWithDefaultAction() {
  struct sigaction byDefault {};
  sigemptyset(&byDefault.sa_mask);
  byDefault.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &byDefault, &ours);
  std::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
}

void endBySignal(int signalNumber) {
  struct sigaction byDefault {};
  sigemptyset(&byDefault.sa_mask);
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signalNumber, &byDefault, nullptr);
  std::raise(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Should the signal not end the process after all, end with the status
  // a shell shows for it.
  std::_Exit(128 + signalNumber);
}

}  // namespace kolvex
