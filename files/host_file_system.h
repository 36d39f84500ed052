// The file system the line-file layer uses: the host's own, or one a test
// puts in its place.
#pragma once

#include "host/file_system.h"

namespace kolvex {

// The file system the layer uses now; the platform's own unless replaced.
HostFileSystem& hostFileSystem();

// Puts replacement in use and gives back the one it replaces; what was
// learnt about the directories of the one before is forgotten. The caller
// keeps ownership and must restore the previous one before replacement dies.
HostFileSystem& useHostFileSystem(HostFileSystem& replacement);

}  // namespace kolvex
