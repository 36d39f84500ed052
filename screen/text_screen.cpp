// The console layer of the run: one screen on standard output, adopted at
// start. Every operation leaves its bytes with the terminal before it
// returns; plain output waits in memory until a pause, a flush, the end or
// a full buffer.
#include "screen/text_screen.h"

#include <chrono>

#include "screen/console_probe.h"
#include "screen/fd_output.h"
#include "screen/screen_operations.h"
#include "screen/timed_pause.h"

namespace kolvex::screen {
namespace {

constexpr auto cursorAnswerTime = std::chrono::milliseconds(100);

struct Console {
  // Until start, the plain form on standard output.
  TextScreen screen = makePlainScreen(standardOutputFd(), -1);
  int keyboardFd = -1;
  bool started = false;
  bool redirected = false;
};

Console& console() {
  static Console theConsole;
  return theConsole;
}

TextScreen& theScreen() {
  return console().screen;
}

}  // namespace

void start() {
  Console& state = console();
  const ConsoleFacts facts = probeConsole();
  state.keyboardFd = facts.keyboardFd;
  state.redirected = !facts.outputIsTerminal;
  state.started = true;
  prepareInterruption();
  if (!facts.outputIsTerminal || facts.dumbTerminal) {
    const bool clearsConsole = !facts.outputIsTerminal && !facts.dumbTerminal;
    state.screen = makePlainScreen(standardOutputFd(), clearsConsole ? facts.keyboardFd : -1,
                                   facts.outputIsTerminal);
    return;
  }
  int queryFd = facts.keyboardFd;
  if (queryFd < 0 && isQueryableTerminal(standardOutputFd())) queryFd = standardOutputFd();
  const std::optional<CursorPosition> cursor = queryCursorPosition(queryFd, cursorAnswerTime);
  TerminalStart terminal;
  terminal.outputFd = standardOutputFd();
  terminal.terminalRows = facts.rows;
  terminal.terminalColumns = facts.columns;
  if (cursor) {
    terminal.cursorRow = cursor->row;
    terminal.cursorColumn = cursor->column;
  }
  terminal.colorMode = facts.colorMode;
  terminal.backgroundErase = facts.backgroundErase;
  state.screen = makeTerminalScreen(terminal);
}

void clear() {
  clear(theScreen());
  settleOutput(theScreen());
}

void setColors(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
               std::optional<std::int16_t> border) {
  setColors(theScreen(), foreground, background, border);
  settleOutput(theScreen());
}

void printText(std::string_view text) {
  printText(theScreen(), text);
  settleOutput(theScreen());
}

void endLine() {
  endLine(theScreen());
  settleOutput(theScreen());
}

void printLine(std::string_view text) {
  TextScreen& screen = theScreen();
  printLine(screen, text);
  settleOutput(screen);
}

void setWindow(std::int16_t top, std::int16_t bottom) {
  setWindow(theScreen(), top, bottom);
  settleOutput(theScreen());
}

void resetWindow() {
  resetWindow(theScreen());
  settleOutput(theScreen());
}

void moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column) {
  moveCursor(theScreen(), row, column);
  settleOutput(theScreen());
}

void pause(std::int32_t seconds) {
  sendHeld(theScreen());
  waitTicksOrKey(pauseTicks(seconds), console().keyboardFd);
}

void finish() {
  TextScreen& screen = theScreen();
  if (!screen.screenTaken) return;
  if (!screen.plainForm) handBackTerminal(screen.writer, screen.model);
  sendHeld(screen);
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
  interruptRunningPause();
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
