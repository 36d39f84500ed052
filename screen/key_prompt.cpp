#include "screen/key_prompt.h"

#include <chrono>
#include <optional>

#include "host/console.h"
#include "host/typed_keys.h"

namespace kolvex::screen {
namespace {

// Keys typed while the prompt appears are not taken as the answer.
constexpr auto settleTime = std::chrono::milliseconds(150);

// Waits out the time; false when stopWaiting ends it first.
bool waitOut(std::chrono::milliseconds span, bool (*stopWaiting)()) {
  const auto deadline = ConsoleClock::now() + span;
  KeyWatch noKeys;
  while (waitForConsole(deadline, noKeys) == ConsoleWait::Woken) {
    if (stopWaiting()) return false;
  }
  return true;
}

}  // namespace

void waitForOneKey(bool (*stopWaiting)()) {
  // Without a console no key can come.
  if (!watchTypedKeys().watching) return;
  const SingleKeyModes keyModes;
  const WakeWindow wakeable;
  if (stopWaiting() || !waitOut(settleTime, stopWaiting)) return;
  discardTypedKeys();
  for (;;) {
    // Whatever waits from here on was typed at the prompt.
    KeyWatch keys{true, 0};
    switch (waitForConsole(std::nullopt, keys)) {
      case ConsoleWait::KeyTyped:
        if (!takeKeyPress()) break;
        // The rest of the key (the other bytes of an arrow key, its going
        // up) is thrown away with it.
        waitOut(keySequenceRest, stopWaiting);
        discardTypedKeys();
        return;
      case ConsoleWait::Woken:
        if (stopWaiting()) return;
        break;
      case ConsoleWait::TimeUp:
        break;
      case ConsoleWait::KeyboardGone:
      case ConsoleWait::Failed:
        return;
    }
  }
}

}  // namespace kolvex::screen
