// The answer to the cursor-position query. A terminal on a slow link sends
// it after the first wait is over; it then arrives among the keys the user
// types and must be taken out, since it is no key and no one else asked.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvex::screen {

struct CursorPosition {
  int row = 1;
  int column = 1;
};

struct FoundCursorReport {
  CursorPosition position;
  std::size_t start = 0;
  std::size_t length = 0;
};

// The first "ESC [ row ; column R" in what was read.
std::optional<FoundCursorReport> findCursorReport(std::string_view bytes);

// The query went out and its answer did not come within the first wait.
void expectLateCursorAnswer(int terminalFd, std::chrono::steady_clock::time_point askedAt);
bool cursorAnswerOutstanding();

// Takes the late answer out of bytes read from the terminal, once it is
// there; from then on nothing is taken out any more.
void removeLateCursorAnswer(std::string& bytes);

// Throws away every byte typed and not read yet; a late answer among them
// counts as come.
void discardTypedKeys(int terminalFd);

// Before the end: waits for a late answer, at most until the limit counted
// from the query, and takes it out of the terminal's input; the keys
// around it stay there in their order.
void awaitLateCursorAnswer(std::chrono::milliseconds limitAfterQuery);

}  // namespace kolvex::screen
