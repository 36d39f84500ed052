#include "screen/cursor_answer.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>

#include "screen/console_probe.h"
#include "screen/typed_keys.h"

namespace kolvex::screen {
namespace {

// The rest of an answer whose first bytes have come follows within this.
constexpr auto answerRest = std::chrono::milliseconds(50);
// Keys already typed keep the terminal readable: it is looked at this often.
constexpr auto typedAheadCheck = std::chrono::milliseconds(10);

struct LateAnswer {
  int fd = -1;
  bool outstanding = false;
  std::chrono::steady_clock::time_point askedAt;
};

LateAnswer& lateAnswer() {
  static LateAnswer theAnswer;
  return theAnswer;
}

// "row ; column R" from position on; its length, or 0.
std::size_t reportBodyLength(std::string_view bytes, std::size_t position, CursorPosition& found) {
  int fields[2] = {0, 0};
  int field = 0;
  bool digits = false;
  for (std::size_t i = position; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      fields[field] = fields[field] * 10 + (c - '0');
      if (fields[field] > 100000) return 0;
      digits = true;
    } else if (c == ';' && field == 0 && digits) {
      field = 1;
      digits = false;
    } else if (c == 'R' && field == 1 && digits && fields[0] > 0 && fields[1] > 0) {
      found = CursorPosition{fields[0], fields[1]};
      return i + 1 - position;
    } else {
      return 0;
    }
  }
  return 0;
}

}  // namespace

std::optional<FoundCursorReport> findCursorReport(std::string_view bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string_view::npos;
       start = bytes.find("\x1b[", start + 1)) {
    CursorPosition position;
    const std::size_t body = reportBodyLength(bytes, start + 2, position);
    if (body != 0) return FoundCursorReport{position, start, body + 2};
  }
  return std::nullopt;
}

void expectLateCursorAnswer(int terminalFd, std::chrono::steady_clock::time_point askedAt) {
  lateAnswer() = LateAnswer{terminalFd, true, askedAt};
}

bool cursorAnswerOutstanding() {
  return lateAnswer().outstanding;
}

void removeLateCursorAnswer(std::string& bytes) {
  LateAnswer& answer = lateAnswer();
  if (!answer.outstanding) return;
  const std::optional<FoundCursorReport> found = findCursorReport(bytes);
  if (!found) return;
  bytes.erase(found->start, found->length);
  answer.outstanding = false;
}

void discardTypedKeys(int terminalFd) {
  if (terminalFd < 0) return;
  if (cursorAnswerOutstanding()) {
    std::string keys = takeTypedKeys(terminalFd, answerRest);
    removeLateCursorAnswer(keys);
  }
  ::tcflush(terminalFd, TCIFLUSH);
}

void awaitLateCursorAnswer(std::chrono::milliseconds limitAfterQuery) {
  LateAnswer& answer = lateAnswer();
  // Where the keys could not be put back, reading them would take them
  // from the shell: the answer is then left where it is.
  if (!answer.outstanding || answer.fd < 0 || !canPutKeysBack()) return;
  const auto deadline = answer.askedAt + limitAfterQuery;
  int typedBefore = pendingInputBytes(answer.fd);
  bool lookAtQueue = typedBefore > 0;
  while (answer.outstanding) {
    if (lookAtQueue) {
      std::string keys = takeTypedKeys(answer.fd, answerRest);
      removeLateCursorAnswer(keys);
      putKeysBack(answer.fd, keys);
      typedBefore = static_cast<int>(keys.size());
      lookAtQueue = false;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // A signal (a terminate request, the interrupt key) ends the wait: the
    // program has to act on it now.
    if (typedBefore > 0) {
      // Poll cannot tell new bytes from the keys put back.
      pollfd none{-1, 0, 0};
      if (::poll(&none, 0, static_cast<int>(std::min(left, typedAheadCheck).count())) < 0) return;
      lookAtQueue = pendingInputBytes(answer.fd) > typedBefore;
      continue;
    }
    pollfd typed{answer.fd, POLLIN, 0};
    const int ready = ::poll(&typed, 1, static_cast<int>(left.count()));
    if (ready < 0) return;
    if (ready > 0) {
      if ((typed.revents & POLLIN) == 0) return;  // the terminal is gone
      lookAtQueue = true;
    }
  }
}

}  // namespace kolvex::screen
