// The PC keyboard while KOLVEX.EXE runs (dos_keyboard.cpp): the key watcher,
// and the keys in the BIOS keyboard buffer that the pause and the key prompt
// read. The break and the hold the watcher sees are the run's requests
// (run_signals.h); the wait on the keys is the console's (console.h).
#pragma once

namespace kolvex::dos {

// From the start of the run to its end; the end waits for a Ctrl held down
// to come up first.
void startKeyWatcher();
void stopKeyWatcher();

// Takes the break keys out of the BIOS keyboard buffer, and the BIOS's mark
// of a Ctrl+Break, before DOS's break checking is put back.
void dropBreakKeys();

}  // namespace kolvex::dos
