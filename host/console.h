// The console the run talks to: the controlling terminal on POSIX, the
// console's input and output on Windows, the keyboard and the BIOS's
// display on DOS. One unit per platform owns it:
// it opens it once for the run, sets its modes and puts them back, owns the
// keys typed and not read yet and the cursor answer that may come late, and
// offers the one wait that the pause, the key prompt and the cursor query
// are built on.
#pragma once

#include <chrono>
#include <optional>

#include "host/cursor_report.h"

namespace kolvex::screen {

class VideoDisplay;

// How a terminal shows colours.
enum class ColorMode {
  Palette16,  // the 16 ANSI colours, PC order mapped onto them
  TrueColor,  // the VGA palette exactly
};

using ConsoleClock = std::chrono::steady_clock;

// With keys already waiting the console reads as ready all the time, so a
// wait for more looks at their count this often instead.
inline constexpr auto typedAheadCheck = std::chrono::milliseconds(10);

struct ConsoleFacts {
  bool outputIsTerminal = false;
  // No control sequences at all: TERM=dumb, or a console that refuses them.
  bool dumbTerminal = false;
  int rows = 25;
  int columns = 80;
  ColorMode colorMode = ColorMode::Palette16;
  bool backgroundErase = true;
  // Standard output is the PC's own text display, which the screen then
  // draws on cell by cell; none where the console is a terminal.
  VideoDisplay* display = nullptr;
};

// Opens the console, kept open for the run, and asks the host about it;
// what TERM and COLORTERM say, the screen's start reads alike on every host. On POSIX and DOS
// nothing is sent to the screen; on Windows the output is switched to terminal sequences where it
// takes them.
ConsoleFacts probeConsole();

// The rows and columns of the terminal behind fd, as the host knows them.
std::optional<CursorPosition> terminalSize(int fd);
bool isTerminal(int fd);
bool standardInputIsTerminal();

// Sets the run's modes: keys are neither echoed nor held back for a whole
// line and stay queued for whoever reads next, the interrupt, quit and
// suspend keys still raise their signals, and the stop key holds the
// output. The first call saves the modes found. Nothing happens without a
// console, or when the program runs in the background, where setting them
// would stop the job until it is brought forward.
void takeConsole();

// After a stop for job control: sets the run's modes again, where
// takeConsole took the console; a run that left it alone still does.
void retakeConsole();

// Clears the console the program was started from and homes its cursor,
// for a run whose standard output goes elsewhere (a log file): the sysop
// at the console still sees where one run ends and the next begins, on
// every host alike. Nothing where there is no console.
void clearStartingConsole();

// Puts back everything the run changed on the console. Async-signal-safe,
// safe from any thread and more than once: a fatal signal calls it too.
void giveConsoleBack();

// Asks where the cursor stands and reads the answer, with echo and line
// editing off only for the moment of the question; keys typed meanwhile are
// put back behind it. Keys already typed give nothing without asking:
// reading the answer would take them from the user. No answer within the
// time gives nothing, and the answer is then expected late.
std::optional<CursorPosition> queryCursorPosition(std::chrono::milliseconds timeout);

// Before the end: waits for a late answer, at most until the limit counted
// from the query, and takes it out of the console's input; the keys around
// it stay there in their order. A wake ends the wait.
void awaitLateCursorAnswer(std::chrono::milliseconds limitAfterQuery);

// Throws away every key typed and not read yet; a late cursor answer among
// them counts as come.
void discardTypedKeys();

// The keys a wait looks at: none, or those typed beyond the ones waiting
// already.
struct KeyWatch {
  bool watching = false;
  int typedBefore = 0;
};

// The keys typed and not read yet, to wait for more; not watching where
// there is no console.
KeyWatch watchTypedKeys();

enum class ConsoleWait {
  KeyTyped,      // more keys than typedBefore are waiting
  TimeUp,        // the deadline has passed
  Woken,         // wakeConsole was called while a WakeWindow was open
  KeyboardGone,  // the console hung up: it will type nothing more
  Failed,        // the host's wait itself failed
};

// Waits for a key, the deadline (none: no limit) or a wake. Signals that
// wake nothing only shorten a round. Where someone else read keys
// meanwhile, keys.typedBefore counts on from what is left.
ConsoleWait waitForConsole(std::optional<ConsoleClock::time_point> deadline, KeyWatch& keys);

// While one is open, wakeConsole ends the console's waits; wake-ups from
// before it are not for them. One at a time.
class WakeWindow {
 public:
  WakeWindow();
  ~WakeWindow();
  WakeWindow(const WakeWindow&) = delete;
  WakeWindow& operator=(const WakeWindow&) = delete;
};

// Async-signal-safe; does nothing while no WakeWindow is open.
void wakeConsole();

// Keys came during a pause: true when one of them ends it. It stays queued
// for the next reader, except a key that comes as an escape sequence, which
// is taken away whole; a late cursor answer is no key. Otherwise
// keys.typedBefore counts what waits now.
bool typedKeyEndsPause(KeyWatch& keys);

// Reads what is waiting: true when it held a key press, which is then
// gone, and not only a late cursor answer or a key going up.
bool takeKeyPress();

// While one lives, every key that sends something can be read, Ctrl+C and
// the stop key included, and none is echoed.
class SingleKeyModes {
 public:
  SingleKeyModes();
  ~SingleKeyModes();
  SingleKeyModes(const SingleKeyModes&) = delete;
  SingleKeyModes& operator=(const SingleKeyModes&) = delete;
};

}  // namespace kolvex::screen
