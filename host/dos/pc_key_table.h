// What KOLVEX does with each byte the PC keyboard sends while it runs:
// Ctrl+Break breaks the run off, Ctrl+Num Lock holds it until the next key,
// and every other key goes on to the BIOS untouched (Ctrl+PrtSc to DOS's
// own printer echo), so that what a sysop types stays for the shell. The
// keys that hold or break the run never reach the keyboard buffer.
#pragma once

#include <cstdint>

namespace kolvex {

// The scan codes the table names; a byte with bit 7 set is the key going up.
namespace pc_keys {
inline constexpr std::uint8_t Ctrl = 0x1D;
inline constexpr std::uint8_t LeftShift = 0x2A;
inline constexpr std::uint8_t RightShift = 0x36;
// Also the keypad * of the first PC keyboards.
inline constexpr std::uint8_t PrtSc = 0x37;
inline constexpr std::uint8_t Alt = 0x38;
inline constexpr std::uint8_t CapsLock = 0x3A;
inline constexpr std::uint8_t NumLock = 0x45;
// With Ctrl the break key; Pause/Break sends it behind an extended prefix.
inline constexpr std::uint8_t ScrollLock = 0x46;
inline constexpr std::uint8_t Insert = 0x52;
inline constexpr std::uint8_t ExtendedPrefix = 0xE0;
inline constexpr std::uint8_t PausePrefix = 0xE1;
inline constexpr std::uint8_t KeyUp = 0x80;
}  // namespace pc_keys

// What the watcher knows besides the byte. Shift never matters.
struct PcKeyState {
  bool ctrl = false;
  bool alt = false;
  // The run is held by the suspend key and waits for a key to resume it.
  bool suspended = false;
  // A network answered at start: Ctrl+Alt+Break is then the network's.
  bool networkFound = false;
};

struct PcKeyAction {
  // A key went down: a running pause ends.
  bool endsPause = false;
  bool requestsBreak = false;
  // Suspends the run, or resumes a suspended one.
  bool togglesSuspend = false;
  // The byte goes on to the BIOS; otherwise the program swallows it.
  bool passedOn = true;

  friend bool operator==(const PcKeyAction&, const PcKeyAction&) = default;
};

PcKeyAction actOnPcKey(std::uint8_t scanByte, PcKeyState state);

}  // namespace kolvex
