#include "host/dos/pc_key_table.h"

namespace kolvex {
namespace {

bool isPrefix(std::uint8_t scanByte) {
  return scanByte == pc_keys::ExtendedPrefix || scanByte == pc_keys::PausePrefix;
}

PcKeyAction swallowed(PcKeyAction action) {
  action.passedOn = false;
  return action;
}

}  // namespace

PcKeyAction actOnPcKey(std::uint8_t scanByte, PcKeyState state) {
  const bool prefix = isPrefix(scanByte);
  const bool keyUp = !prefix && (scanByte & pc_keys::KeyUp) != 0;
  PcKeyAction action;
  // A prefix byte is no key yet; the byte after it is.
  action.endsPause = !prefix && !keyUp;
  const std::uint8_t key = prefix ? scanByte : scanByte & ~pc_keys::KeyUp;
  // While the run is held, a key going up counts as the key going down
  // would. Otherwise it goes on to the BIOS, but for the break key's: the
  // BIOS never saw that key go down, and some take its coming up for a
  // Ctrl+Break of their own.
  if (keyUp && !state.suspended) {
    const bool breakKeyKept =
        state.ctrl && key == pc_keys::ScrollLock && !(state.alt && state.networkFound);
    return breakKeyKept ? swallowed(action) : action;
  }

  if (state.ctrl && key == pc_keys::NumLock) {
    // Ctrl+Alt+Num Lock does nothing at all, held or not.
    if (!state.alt && !state.suspended) action.togglesSuspend = true;
    return swallowed(action);
  }
  if (state.ctrl && key == pc_keys::ScrollLock) {
    if (state.alt) {
      // Left to a network that listens for it, except while the run is held.
      return state.networkFound && !state.suspended ? action : swallowed(action);
    }
    if (state.suspended) {
      action.togglesSuspend = true;
    } else {
      action.requestsBreak = true;
    }
    return swallowed(action);
  }
  if (state.ctrl && key == pc_keys::PrtSc) {
    if (!state.suspended) return action;
    action.togglesSuspend = true;
    return swallowed(action);
  }
  if (!state.suspended) return action;
  switch (key) {
    // The lock keys would change the keyboard's lights and state behind a
    // held run.
    case pc_keys::Insert:
    case pc_keys::CapsLock:
    case pc_keys::NumLock:
    case pc_keys::ScrollLock:
      return swallowed(action);
    // The BIOS must see the shift keys come and go to keep its state right.
    case pc_keys::Alt:
    case pc_keys::Ctrl:
    case pc_keys::LeftShift:
    case pc_keys::RightShift:
      return action;
    default:
      action.togglesSuspend = true;
      return swallowed(action);
  }
}

}  // namespace kolvex
