#include "driver/status_screen.h"

#include <string>

#include "driver/fixed_texts.h"
#include "driver/statement_points.h"
#include "driver/text_ops.h"
#include "runtime/run_frame.h"
#include "runtime/statement_check.h"
#include "screen/text_screen.h"

namespace kolvex {
namespace {

constexpr std::string_view titleText =
    "                KOLVEX v0.01 Copyright 2026 the KOLVEX project               ";
static_assert(titleText.size() == 77);
static_assert(titleText.substr(16, 13) == "KOLVEX v0.01 " &&
              titleText.substr(29, 33) == makerNotice);

constexpr std::string_view inputLabel = "       The File I'm working on: ";
constexpr std::string_view columnLabel = "The Column The Desc. Starts on:";
constexpr std::string_view outputLabel = " The New Filename I'm Creating: ";
static_assert(inputLabel.size() == 32 && columnLabel.size() == 31 && outputLabel.size() == 32);

constexpr std::string_view barText = std::string_view(
    "                                                                             ");
static_assert(barText.size() == 77);

constexpr std::int16_t barForeground = 15;  // bright white
constexpr std::int16_t barBackground = 4;   // red
constexpr std::int16_t textForeground = 7;  // light grey
constexpr std::int16_t textBackground = 0;  // black
constexpr std::int16_t echoTop = 6;
constexpr std::int16_t echoBottom = 25;
constexpr std::int32_t closingPauseSeconds = 5;
constexpr std::int16_t finalCursorRow = 24;

}  // namespace

void showStatusScreen(const TrimRequest& request) {
  statementCheck(points::setTitleColors);
  screen::setColors(barForeground, barBackground);
  statementCheck(points::printTitle);
  screen::printLine(titleText);
  statementCheck(points::setTextColors);
  screen::setColors(textForeground, textBackground);
  statementCheck(points::printInputLine);
  screen::printLine(textJoin(inputLabel, request.inputName));
  statementCheck(points::printColumnLine);
  screen::printLine(textJoin(columnLabel, screen::numberText(request.descColumn)));
  statementCheck(points::printOutputLine);
  screen::printLine(textJoin(outputLabel, request.outputName));
  statementCheck(points::setBarColors);
  screen::setColors(barForeground, barBackground);
  statementCheck(points::printBar);
  screen::printLine(barText);
  statementCheck(points::restoreTextColors);
  screen::setColors(textForeground, textBackground);
  statementCheck(points::setEchoWindow);
  screen::setWindow(echoTop, echoBottom);
}

void echoLine(LinePieces pieces, bool holdsLineBreaks) {
  screen::printLine(pieces, holdsLineBreaks);
}

void closingSequence() {
  printClosingMessage();
  statementCheck(points::pauseForReader);
  // The pause is there to let the closing message be read on the screen.
  // With standard output in a file or a pipe the message went there, and
  // no key can cut the wait short: a nightly run over a few hundred areas
  // would spend its time waiting for no one.
  if (!screen::outputRedirected()) screen::pause(closingPauseSeconds);
  statementCheck(points::resetScreenWindow);
  screen::resetWindow();
  statementCheck(points::placeFinalCursor);
  screen::moveCursor(finalCursorRow, 1);
  statementCheck(points::closeFiles);
  closeFiles();
  statementCheck(points::endRun);
  endProgram();
}

}  // namespace kolvex
