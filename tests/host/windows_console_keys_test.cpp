// Which of the Windows console's input records is a key: for the pause any
// key going down, Shift and the lock keys too; for the key prompt only one
// that delivers something. Never a key going up or the mouse.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/windows/windows_console.h"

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

TEST(WindowsConsoleKeys, ThePauseTakesAnyKeyGoingDownThePromptOneThatDeliversSomething) {
  const struct {
    const char* name;
    INPUT_RECORD record;
    bool endsPause;
    bool answersPrompt;
  } cases[] = {
      {"a letter", keyRecord('K', true), true, true},
      {"Esc", keyRecord(VK_ESCAPE, true), true, true},
      {"F5", keyRecord(VK_F5, true), true, true},
      {"Enter", keyRecord(VK_RETURN, true), true, true},
      {"a letter going up", keyRecord('K', false), false, false},
      {"Shift", keyRecord(VK_SHIFT, true), true, false},
      {"Ctrl", keyRecord(VK_CONTROL, true), true, false},
      {"Alt", keyRecord(VK_MENU, true), true, false},
      {"Caps Lock", keyRecord(VK_CAPITAL, true), true, false},
      {"Num Lock", keyRecord(VK_NUMLOCK, true), true, false},
      {"Scroll Lock", keyRecord(VK_SCROLL, true), true, false},
      {"Shift going up", keyRecord(VK_SHIFT, false), false, false},
      {"the mouse", INPUT_RECORD{MOUSE_EVENT, {}}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isKeyGoingDown(c.record), c.endsPause) << c.name;
    EXPECT_EQ(answersKeyPrompt(c.record), c.answersPrompt) << c.name;
  }
}

}  // namespace
}  // namespace kolvex::screen
