#include "files/host_file_system.h"

#include "files/host_directories.h"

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
  forgetHostDirectories();
  return previous;
}

}  // namespace kolvex
