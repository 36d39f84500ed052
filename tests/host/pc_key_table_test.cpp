// The PC keyboard's bytes as KOLVEX.EXE's key watcher sees them, the
// table run on the host: what each key asks of the run and whether the
// BIOS still gets it.
#include "host/dos/pc_key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kolvex {
namespace {

using namespace pc_keys;

// Gives the byte the keyboard sends when the key is let go. The OR is computed as int and narrowed
// again on return.
constexpr std::uint8_t up(std::uint8_t key) {
  return key | KeyUp;
}
constexpr std::uint8_t letterA = 0x1E;
constexpr std::uint8_t keypadPlus = 0x4E;

// Each state names only the flags that are set; the others keep the defaults of PcKeyState, which
// these cases take to mean not held, not suspended and no network.
constexpr PcKeyState plain{};
constexpr PcKeyState ctrl{.ctrl = true};
constexpr PcKeyState ctrlAlt{.ctrl = true, .alt = true};
// The network flag changes the outcome for Ctrl+Alt+Break while the program runs: the key is
// passed on instead of swallowed. Once the run is suspended, the flag makes no difference to that
// key.
constexpr PcKeyState ctrlAltNetwork{.ctrl = true, .alt = true, .networkFound = true};
constexpr PcKeyState held{.suspended = true};
constexpr PcKeyState ctrlHeld{.ctrl = true, .suspended = true};
constexpr PcKeyState ctrlAltHeld{.ctrl = true, .alt = true, .suspended = true};
constexpr PcKeyState ctrlAltNetworkHeld{
    .ctrl = true, .alt = true, .suspended = true, .networkFound = true};

// The effects, passed on or not.
constexpr PcKeyAction passed{.passedOn = true};
// Nothing happens and the BIOS does not get the byte either.
constexpr PcKeyAction swallowed{.passedOn = false};
constexpr PcKeyAction breaks{.requestsBreak = true, .passedOn = false};
// One flag serves both directions: Ctrl+NumLock sets it to suspend a running program, and a key
// that resumes a suspended one sets it too. Which of the two is meant follows from the suspended
// flag in the state.
constexpr PcKeyAction toggles{.togglesSuspend = true, .passedOn = false};

// Adds the effect that goes with a key going down, even one that is swallowed. Prefix bytes and
// keys going up are expected without it. The action is taken by value, so the shared constants
// stay as they are.
PcKeyAction down(PcKeyAction action) {
  action.endsPause = true;
  return action;
}

// One scan byte, the state it arrives in and the whole action expected, so an effect that is not
// named must be absent.
struct KeyCase {
  const char* name;
  std::uint8_t scanByte;
  PcKeyState state;
  PcKeyAction expected;
};

// Failures show a case by its name; GoogleTest looks for this name.
void PrintTo(const KeyCase& keyCase, std::ostream* out) {  // NOLINT(readability-identifier-naming)
  *out << keyCase.name;
}

// GoogleTest accepts only letters, digits and underscores in these names, so "ctrl break" becomes
// ctrl_break. A case name must be unique within its suite, but "ctrl alt num lock" may stand in
// both, since the suite prefix keeps them apart.
std::string caseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

class PcKeyTable : public ::testing::TestWithParam<KeyCase> {};

// The four effects are compared one by one, so a failure shows which of them is wrong.
TEST_P(PcKeyTable, DecidesWhatTheKeyDoesAndWhetherTheBiosGetsIt) {
  const KeyCase& keyCase = GetParam();
  const PcKeyAction action = actOnPcKey(keyCase.scanByte, keyCase.state);
  EXPECT_EQ(action.endsPause, keyCase.expected.endsPause);
  EXPECT_EQ(action.requestsBreak, keyCase.expected.requestsBreak);
  EXPECT_EQ(action.togglesSuspend, keyCase.expected.togglesSuspend);
  EXPECT_EQ(action.passedOn, keyCase.expected.passedOn);
}

// Here the program is running. The release of Ctrl+Break is swallowed like its press, so the BIOS
// sees neither half, but with the network found both halves are passed on. The release of NumLock
// with Ctrl is passed on in this state.
INSTANTIATE_TEST_SUITE_P(
    RunningKeys, PcKeyTable,
    ::testing::Values(
        KeyCase{"ctrl break", ScrollLock, ctrl, down(breaks)},
        KeyCase{"scroll lock alone", ScrollLock, plain, down(passed)},
        KeyCase{"ctrl num lock suspends", NumLock, ctrl, down(toggles)},
        KeyCase{"num lock alone", NumLock, plain, down(passed)},
        KeyCase{"ctrl alt num lock", NumLock, ctrlAlt, down(swallowed)},
        KeyCase{"ctrl alt break without network", ScrollLock, ctrlAlt, down(swallowed)},
        KeyCase{"ctrl alt break left to the network", ScrollLock, ctrlAltNetwork, down(passed)},
        // DOS's own printer echo takes Ctrl+PrtSc.
        KeyCase{"ctrl prtsc", PrtSc, ctrl, down(passed)},
        KeyCase{"ctrl alt prtsc", PrtSc, ctrlAlt, down(passed)},
        KeyCase{"prtsc alone", PrtSc, plain, down(passed)},
        KeyCase{"a letter", letterA, plain, down(passed)},
        KeyCase{"a letter with ctrl", letterA, ctrl, down(passed)},
        KeyCase{"ctrl going down", Ctrl, plain, down(passed)},
        KeyCase{"extended prefix", ExtendedPrefix, ctrl, passed},
        KeyCase{"pause prefix", PausePrefix, plain, passed},
        KeyCase{"ctrl break going up", up(ScrollLock), ctrl, swallowed},
        KeyCase{"ctrl alt break going up", up(ScrollLock), ctrlAlt, swallowed},
        KeyCase{"ctrl alt break going up to the network", up(ScrollLock), ctrlAltNetwork, passed},
        KeyCase{"scroll lock going up", up(ScrollLock), plain, passed},
        KeyCase{"ctrl num lock going up", up(NumLock), ctrl, passed},
        KeyCase{"ctrl prtsc going up", up(PrtSc), ctrl, passed},
        KeyCase{"a letter going up", up(letterA), plain, passed}),
    caseName);

// Here the program is suspended, and most bytes resume it without reaching the BIOS, key releases
// and prefixes included. The release of Ctrl+NumLock must not: it follows the press that suspended
// the program and would resume it at once. Shift, Ctrl and Alt are passed on without resuming,
// while the lock keys and Insert are swallowed.
INSTANTIATE_TEST_SUITE_P(
    HeldKeys, PcKeyTable,
    ::testing::Values(
        KeyCase{"a letter resumes", letterA, held, down(toggles)},
        KeyCase{"a letter going up resumes", up(letterA), held, toggles},
        KeyCase{"keypad plus resumes", keypadPlus, held, down(toggles)},
        KeyCase{"extended prefix resumes", ExtendedPrefix, held, toggles},
        KeyCase{"pause prefix resumes", PausePrefix, held, toggles},
        KeyCase{"ctrl break resumes and does not break", ScrollLock, ctrlHeld, down(toggles)},
        KeyCase{"ctrl num lock again", NumLock, ctrlHeld, down(swallowed)},
        KeyCase{"ctrl num lock going up", up(NumLock), ctrlHeld, swallowed},
        KeyCase{"ctrl alt num lock", NumLock, ctrlAltHeld, down(swallowed)},
        KeyCase{"ctrl alt break without network", ScrollLock, ctrlAltHeld, down(swallowed)},
        KeyCase{"ctrl alt break with network", ScrollLock, ctrlAltNetworkHeld, down(swallowed)},
        KeyCase{"ctrl prtsc resumes", PrtSc, ctrlHeld, down(toggles)},
        KeyCase{"ctrl prtsc going up resumes", up(PrtSc), ctrlHeld, toggles},
        KeyCase{"insert", Insert, held, down(swallowed)},
        KeyCase{"caps lock", CapsLock, held, down(swallowed)},
        KeyCase{"num lock", NumLock, held, down(swallowed)},
        KeyCase{"scroll lock", ScrollLock, held, down(swallowed)},
        KeyCase{"caps lock going up", up(CapsLock), held, swallowed},
        KeyCase{"alt", Alt, held, down(passed)}, KeyCase{"ctrl", Ctrl, held, down(passed)},
        KeyCase{"left shift", LeftShift, held, down(passed)},
        KeyCase{"right shift going up", up(RightShift), held, passed}),
    caseName);

}  // namespace
}  // namespace kolvex
