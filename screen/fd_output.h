// Bytes to a terminal or a file, all of them.
#pragma once

#include <string_view>

namespace kolvex::screen {

// Waits while the descriptor is full and retries after signals. A failing
// output is dropped: a screen that cannot be written has no one to tell.
void sendAll(int fd, std::string_view bytes);

// The descriptor of standard output, where the screen and reports go.
int standardOutputFd();

}  // namespace kolvex::screen
