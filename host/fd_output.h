// Bytes to a terminal or a file, all of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kolvex::screen {

// Waits while the descriptor is full and retries after signals. A failing
// output is dropped: a screen that cannot be written has no one to tell.
void sendAll(int fd, std::string_view bytes);

// The descriptor of standard output, where the screen and reports go.
int standardOutputFd();

// Bytes of plain output gathered for one write. A host takes half a pipe's
// usual room at once; the DOS build's data segment keeps its room for the
// longest line.
std::size_t outputBatchBytes();

}  // namespace kolvex::screen
