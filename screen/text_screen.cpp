// The console layer of the run: one screen on standard output, adopted at
// start. Every operation leaves its bytes with the terminal before it
// returns; plain output waits in memory until a pause, a flush, the end or
// a full buffer.
#include "screen/text_screen.h"

#include <chrono>

#include "screen/console.h"
#include "screen/fd_output.h"
#include "screen/screen_operations.h"
#include "screen/timed_pause.h"

namespace kolvex::screen {
namespace {

// A terminal on this machine answers within 5 ms even under load, a remote
// one after a round trip of its link: 500 ms covers all but satellite
// links. Only the usage text waits for it; a run clears the screen first.
constexpr auto cursorAnswerTime = std::chrono::milliseconds(500);
// A late answer is waited for this long after the query before the end, so
// that the shell does not get it; a run with its closing pause is over
// later than that anyway.
constexpr auto lateCursorAnswerTime = std::chrono::milliseconds(3000);

struct Console {
  // Until start, the plain form on standard output.
  TextScreen screen = makePlainScreen(standardOutputFd(), -1);
  // The screen as it starts when the cursor's place is asked for; the
  // terminal is asked only at the first change that depends on it, so a run
  // that clears the screen first never asks.
  TerminalStart terminal;
  bool cursorToAsk = false;
  bool keysEndPause = false;
  bool started = false;
  bool redirected = false;
};

// At namespace scope rather than inside console(): every echoed line looks
// it up, and a function's static would be checked for its start each time.
// Nothing runs the layer before main.
Console theConsole;

Console& console() {
  return theConsole;
}

TextScreen& theScreen() {
  return console().screen;
}

// Before the first change of the screen other than a clear.
void learnCursor() {
  Console& state = console();
  if (!state.cursorToAsk) return;
  state.cursorToAsk = false;
  if (state.screen.screenTaken) return;
  const std::optional<CursorPosition> cursor = queryCursorPosition(cursorAnswerTime);
  if (!cursor) return;
  TerminalStart terminal = state.terminal;
  terminal.cursorRow = cursor->row;
  terminal.cursorColumn = cursor->column;
  state.screen = makeTerminalScreen(terminal);
}

}  // namespace

void start() {
  Console& state = console();
  const ConsoleFacts facts = probeConsole();
  // Keys may end the pause only while the terminal is this program's: in a
  // pipeline it belongs to the others.
  state.keysEndPause = facts.outputIsTerminal;
  state.redirected = !facts.outputIsTerminal;
  state.started = true;
  if (!facts.outputIsTerminal || facts.dumbTerminal) {
    const bool clearsConsole = !facts.outputIsTerminal && !facts.dumbTerminal;
    state.screen = makePlainScreen(standardOutputFd(), clearsConsole ? facts.terminalFd : -1,
                                   facts.outputIsTerminal);
    return;
  }
  state.cursorToAsk = true;
  TerminalStart& terminal = state.terminal;
  terminal.outputFd = standardOutputFd();
  terminal.terminalRows = facts.rows;
  terminal.terminalColumns = facts.columns;
  terminal.colorMode = facts.colorMode;
  terminal.backgroundErase = facts.backgroundErase;
  state.screen = makeTerminalScreen(terminal);
}

void clear() {
  // A clear at the start leaves the same screen wherever the cursor stood.
  console().cursorToAsk = false;
  clear(theScreen());
  settleOutput(theScreen());
}

void setColors(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
               std::optional<std::int16_t> border) {
  learnCursor();
  setColors(theScreen(), foreground, background, border);
  settleOutput(theScreen());
}

void printText(std::string_view text) {
  learnCursor();
  printText(theScreen(), text);
  settleOutput(theScreen());
}

void endLine() {
  learnCursor();
  endLine(theScreen());
  settleOutput(theScreen());
}

void printLine(std::string_view text) {
  learnCursor();
  TextScreen& screen = theScreen();
  printLine(screen, text);
  settleOutput(screen);
}

void printLine(std::span<const std::string_view> pieces, bool holdsLineBreaks) {
  // Every echoed line comes this way: the console is looked up once.
  Console& state = console();
  if (state.cursorToAsk) learnCursor();
  printLine(state.screen, pieces, holdsLineBreaks);
  settleOutput(state.screen);
}

void setWindow(std::int16_t top, std::int16_t bottom) {
  learnCursor();
  setWindow(theScreen(), top, bottom);
  settleOutput(theScreen());
}

void resetWindow() {
  learnCursor();
  resetWindow(theScreen());
  settleOutput(theScreen());
}

void moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column) {
  learnCursor();
  moveCursor(theScreen(), row, column);
  settleOutput(theScreen());
}

void pause(std::int32_t seconds) {
  sendHeld(theScreen());
  waitTicksOrKey(pauseTicks(seconds), console().keysEndPause);
}

void finish() {
  TextScreen& screen = theScreen();
  if (!screen.screenTaken) return;
  if (!screen.plainForm) handBackTerminal(screen.writer, screen.model);
  sendHeld(screen);
}

void awaitCursorAnswer() {
  awaitLateCursorAnswer(lateCursorAnswerTime);
}

std::string numberText(std::int16_t value) {
  const int wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

void flushOutput() {
  TextScreen& screen = theScreen();
  if (!screen.plainForm && screen.screenTaken) {
    handOverForRawText(screen.writer, screen.model);
    flushWriter(screen.writer);
    return;
  }
  sendHeld(screen);
}

void writeReportText(std::string_view text) {
  writeReportText(theScreen(), text);
  sendHeld(theScreen());
}

void followReportLineEnd() {
  followReportLineEnd(theScreen());
}

void interruptPause() {
  wakeConsole();
}

void releaseTerminal() {
  TextScreen& screen = theScreen();
  if (!screen.plainForm && screen.screenTaken) handBackTerminal(screen.writer, screen.model);
  sendHeld(screen);
}

void retakeTerminal() {
  TextScreen& screen = theScreen();
  if (screen.plainForm || !screen.screenTaken) return;
  // The terminal may have changed size while the job was stopped.
  const std::optional<CursorPosition> size = terminalSize(screen.writer.fd);
  resizeTerminal(screen.writer, size ? size->row : screen.writer.rows,
                 size ? size->column : screen.writer.columns, screen.model.rows);
  repaintAll(screen.writer, screen.model);
  sendHeld(screen);
}

void sendHeldOutput() {
  sendHeld(theScreen());
}

bool outputRedirected() {
  const Console& state = console();
  return state.started ? state.redirected : !isTerminal(standardOutputFd());
}

}  // namespace kolvex::screen
