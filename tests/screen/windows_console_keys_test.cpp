// Which of the Windows console's input records is a key for the pause and
// the key prompt: a key going down that sends something, as on a PC, and
// not a shift or lock key on its own, a key going up or the mouse.
#include <windows.h>

#include <gtest/gtest.h>

#include "screen/windows_console.h"

namespace kolvex::screen {
namespace {

INPUT_RECORD keyRecord(WORD virtualKey, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wRepeatCount = 1;
  return record;
}

TEST(WindowsConsoleKeys, CountsKeysGoingDownThatSendSomething) {
  const struct {
    const char* name;
    INPUT_RECORD record;
    bool counts;
  } cases[] = {
      {"a letter", keyRecord('K', true), true},
      {"Esc", keyRecord(VK_ESCAPE, true), true},
      {"F5", keyRecord(VK_F5, true), true},
      {"Enter", keyRecord(VK_RETURN, true), true},
      {"a letter going up", keyRecord('K', false), false},
      {"Shift", keyRecord(VK_SHIFT, true), false},
      {"Ctrl", keyRecord(VK_CONTROL, true), false},
      {"Alt", keyRecord(VK_MENU, true), false},
      {"Caps Lock", keyRecord(VK_CAPITAL, true), false},
      {"Num Lock", keyRecord(VK_NUMLOCK, true), false},
      {"Scroll Lock", keyRecord(VK_SCROLL, true), false},
      {"the mouse", INPUT_RECORD{MOUSE_EVENT, {}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(countsAsKey(c.record), c.counts) << c.name;
}

}  // namespace
}  // namespace kolvex::screen
