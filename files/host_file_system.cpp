/*
 * Keeps the one pointer through which the layer reaches the operating system.
 */
#include "files/host_file_system.h"

#include "files/host_paths.h"

namespace kolvex {
namespace {
HostFileSystem* fileSystemInUse = nullptr;
}  // namespace

HostFileSystem& hostFileSystem() {
  if (fileSystemInUse == nullptr) fileSystemInUse = &platformFileSystem();
  return *fileSystemInUse;
}

char currentDrive() {
  return hostFileSystem().currentDrive();
}

bool driveExists(char driveLetter) {
  return hostFileSystem().driveExists(driveLetter);
}

HostFileSystem& useHostFileSystem(HostFileSystem& replacement) {
  // Fetched through the getter, so a replacement made before any other use still gives back the
  // platform's own file system.
  HostFileSystem& previous = hostFileSystem();
  fileSystemInUse = &replacement;
  forgetLearntNames();
  return previous;
}

}  // namespace kolvex
