// The console layer of the run: one screen on standard output, in the form
// chosen at start. The PC's own display shows each change at once; a
// terminal gets what an operation sent once it is due; plain output waits
// in memory until a pause, a flush, the end or a full buffer.
#include "screen/text_screen.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "host/console.h"
#include "host/fd_output.h"
#include "screen/display_form.h"
#include "screen/plain_form.h"
#include "screen/terminal_form.h"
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

// The run's one screen: the form it is shown in and what its start found.
struct ScreenState {
  // Until start, the plain form on standard output.
  PlainForm plain{standardOutputFd(), nullptr};
  TerminalForm terminal;
  DisplayForm display;
  ScreenForm* form = &plain;
  // The terminal form as it starts once the cursor's place is known; the
  // terminal is asked only at the first change that depends on it, so a run
  // that clears the screen first never asks.
  TerminalStart terminalStart;
  bool cursorToAsk = false;
  bool redirected = false;
};

// At namespace scope rather than a function's static: every echoed line
// looks it up, and a function's static would be checked for its start each
// time. Nothing runs the layer before main.
ScreenState theScreen;

void learnCursor(ScreenState& state) {
  state.cursorToAsk = false;
  if (state.form->taken()) return;
  const std::optional<CursorPosition> cursor = queryCursorPosition(cursorAnswerTime);
  if (!cursor) return;
  TerminalStart start = state.terminalStart;
  start.cursorRow = cursor->row;
  start.cursorColumn = cursor->column;
  state.terminal = TerminalForm(start);
}

// Every operation that changes the screen: the cursor's place is learnt
// before the first one, and what each sends leaves once it is due.
template <typename Operation>
void onScreen(const Operation& operation) {
  ScreenState& state = theScreen;
  if (state.cursorToAsk) learnCursor(state);
  operation(*state.form);
  state.form->flushIfDue();
}

}  // namespace

void start() {
  ScreenState& state = theScreen;
  ConsoleFacts facts = probeConsole();
  // What the environment says of the terminal holds alike on every host.
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") facts.dumbTerminal = true;
  const char* colorTerm = std::getenv("COLORTERM");
  if (colorTerm != nullptr &&
      (std::string_view(colorTerm) == "truecolor" || std::string_view(colorTerm) == "24bit")) {
    facts.colorMode = ColorMode::TrueColor;
  }
  state.redirected = !facts.outputIsTerminal;
  if (facts.outputIsTerminal && facts.display != nullptr) {
    // Its cursor is known and it takes no control sequences.
    state.display = DisplayForm(*facts.display);
    state.form = &state.display;
    return;
  }
  if (!facts.outputIsTerminal || facts.dumbTerminal) {
    const bool clearsConsole = !facts.outputIsTerminal && !facts.dumbTerminal;
    state.plain = PlainForm(standardOutputFd(), clearsConsole ? clearStartingConsole : nullptr,
                            facts.outputIsTerminal);
    state.form = &state.plain;
    return;
  }
  state.cursorToAsk = true;
  TerminalStart& terminal = state.terminalStart;
  terminal.outputFd = standardOutputFd();
  terminal.terminalRows = facts.rows;
  terminal.terminalColumns = facts.columns;
  terminal.colorMode = facts.colorMode;
  terminal.backgroundErase = facts.backgroundErase;
  state.terminal = TerminalForm(terminal);
  state.form = &state.terminal;
}

void clear() {
  // A clear at the start leaves the same screen wherever the cursor stood.
  theScreen.cursorToAsk = false;
  onScreen([](ScreenForm& form) { form.clear(); });
}

void setColors(std::optional<std::int16_t> foreground, std::optional<std::int16_t> background,
               std::optional<std::int16_t> border) {
  onScreen([&](ScreenForm& form) { form.setColors(foreground, background, border); });
}

void printText(std::string_view text) {
  onScreen([&](ScreenForm& form) { form.printText(text); });
}

void endLine() {
  onScreen([](ScreenForm& form) { form.endLine(); });
}

void printLine(std::string_view text) {
  onScreen([&](ScreenForm& form) { form.printLine(text); });
}

void printLine(LinePieces pieces, bool holdsLineBreaks) {
  onScreen([&](ScreenForm& form) { form.printLine(pieces, holdsLineBreaks); });
}

void setWindow(std::int16_t top, std::int16_t bottom) {
  onScreen([&](ScreenForm& form) { form.setWindow(top, bottom); });
}

void resetWindow() {
  onScreen([](ScreenForm& form) { form.resetWindow(); });
}

void moveCursor(std::optional<std::int16_t> row, std::optional<std::int16_t> column) {
  onScreen([&](ScreenForm& form) { form.moveCursor(row, column); });
}

void pause(std::int32_t seconds) {
  theScreen.form->flush();
  waitTicksOrKey(pauseTicks(seconds));
}

void awaitCursorAnswer() {
  awaitLateCursorAnswer(lateCursorAnswerTime);
}

std::string numberText(std::int16_t value) {
  const int wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

void writeReportText(std::string_view text) {
  theScreen.form->writeReportText(text);
  theScreen.form->flush();
}

void flush() {
  theScreen.form->flush();
}

void followReportLineEnd() {
  theScreen.form->followReportLineEnd();
}

void releaseTerminal() {
  theScreen.form->handBack();
}

void retakeTerminal() {
  theScreen.form->retake();
}

bool outputRedirected() {
  return theScreen.redirected;
}

}  // namespace kolvex::screen
