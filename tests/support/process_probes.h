// What a test can learn of a running program from outside, through the
// terminal device and /proc, without the program's help.
#pragma once

#include <sys/types.h>

#include <string>

namespace kolvex::testing {

// stty's saved form of the settings of a terminal device, read from outside.
std::string terminalSettings(const std::string& device);
// The device a process has as its standard input, or "".
std::string terminalDeviceOf(pid_t pid);
// The process waits for the answer to its key prompt: ppoll on the
// terminal and its wake-up pipe with no time limit.
bool waitingForKey(pid_t pid);
// The process waits in its pause: ppoll on the keyboard and the pipe a
// signal wakes it through, with a time limit unless the pause has none,
// or on that pipe alone with a time limit where no key can end it. Keys
// it counts as typed ahead were counted before that wait began, so a key
// sent now ends the pause. A pause with no time limit and the key prompt's
// wait look alike from outside: a test tells them apart by where the run
// has got to.
bool waitingInPause(pid_t pid);
// The process sleeps in a write: with its terminal drained, one that the
// stop key holds.
bool sleepsInWrite(pid_t pid);
// The bytes the process has read so far, from any descriptor.
long long bytesReadBy(pid_t pid);
// The process exists and has not ended (a zombie has).
bool stillRunning(pid_t pid);
// The process is stopped by a stop signal, its own Ctrl+Z among them.
bool stoppedForJobControl(pid_t pid);
// The first child of parent whose command name is name, or 0.
pid_t childNamed(pid_t parent, const std::string& name);
// Whether the process has a handler of its own for the signal.
bool catchesSignal(pid_t pid, int signalNumber);

}  // namespace kolvex::testing
