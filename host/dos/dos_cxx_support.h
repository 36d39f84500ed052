// How a failure inside the C++ library (no memory for a text, a length
// past the limit) ends the run: the start-up of the platform installs a
// hook that reports it as any other run error.
#pragma once

namespace kolvex::dos {

// Must not return.
using LibraryFailureHook = void (*)();
void setLibraryFailureHook(LibraryFailureHook hook);

}  // namespace kolvex::dos
