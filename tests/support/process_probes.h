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
// Whether the process has a handler of its own for the signal.
bool catchesSignal(pid_t pid, int signalNumber);

}  // namespace kolvex::testing
