#include "files/host_file_system.h"

namespace kolvex {
namespace {
HostFileSystem* fileSystemInUse = nullptr;
}  // namespace

HostFileSystem& hostFileSystem() {
  if (fileSystemInUse == nullptr) fileSystemInUse = &platformFileSystem();
  return *fileSystemInUse;
}

HostFileSystem& useHostFileSystem(HostFileSystem& replacement) {
  HostFileSystem& previous = hostFileSystem();
  fileSystemInUse = &replacement;
  return previous;
}

}  // namespace kolvex
