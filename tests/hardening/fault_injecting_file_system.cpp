/*
 * Passes file calls on to the real file system, except for one chosen call that returns the
 * fault's error. Calls by path are matched directly; calls by handle are matched through the path
 * remembered when the handle was opened, so a handle must come from one of the open methods here
 * to be recognised.
 */
#include "fault_injecting_file_system.h"

#include <algorithm>

namespace kolvex::testing {

bool FaultInjectingFileSystem::strikes(HostOperation operation, const std::string& path) {
  if (operation != fault_.operation) return false;
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name != fault_.fileName) return false;
  // Calls are counted only after operation and name match, and the count keeps rising, so the
  // fault strikes once: with onCall 2, the first call passes, the second fails and the third
  // passes again.
  return ++calls_ == fault_.onCall;
}

std::string FaultInjectingFileSystem::pathOf(int handle) const {
  const auto found = openPaths_.find(handle);
  // An unknown handle gives an empty path, which matches no fault that names a file.
  return found == openPaths_.end() ? std::string() : found->second;
}

HostResult<int> FaultInjectingFileSystem::opened(HostResult<int> result, const std::string& path) {
  // A failed open has no handle to remember. Assignment replaces an older entry, since hosts reuse
  // handle numbers.
  if (result.error == 0) openPaths_[result.value] = path;
  return result;
}

HostResult<int> FaultInjectingFileSystem::openForReading(const std::string& path) {
  if (strikes(HostOperation::OpenForReading, path)) return {-1, fault_.error};
  return opened(real_.openForReading(path), path);
}

HostResult<int> FaultInjectingFileSystem::openForWriting(const std::string& path) {
  // The real open is skipped, so a struck call leaves the file untouched.
  if (strikes(HostOperation::OpenForWriting, path)) return {-1, fault_.error};
  return opened(real_.openForWriting(path), path);
}

HostResult<int> FaultInjectingFileSystem::createFile(const std::string& path) {
  if (strikes(HostOperation::CreateFile, path)) return {-1, fault_.error};
  return real_.createFile(path);
}

HostResult<std::size_t> FaultInjectingFileSystem::readBytes(int handle, char* into,
                                                            std::size_t size) {
  if (strikes(HostOperation::ReadBytes, pathOf(handle))) return {0, fault_.error};
  return real_.readBytes(handle, into, size);
}

HostResult<std::size_t> FaultInjectingFileSystem::writeBytes(int handle, const char* from,
                                                             std::size_t size) {
  if (strikes(HostOperation::WriteBytes, pathOf(handle))) {
    // A partial write: with size 512 and storedBytes 100, 100 bytes are passed on and their stored
    // count is returned with the fault's error. The min keeps the write within the caller's
    // buffer.
    const auto stored = real_.writeBytes(handle, from, std::min(size, fault_.storedBytes));
    return {stored.value, fault_.error};
  }
  return real_.writeBytes(handle, from, size);
}

HostResult<bool> FaultInjectingFileSystem::cutToEmpty(int handle) {
  if (strikes(HostOperation::CutToEmpty, pathOf(handle))) return {false, fault_.error};
  return real_.cutToEmpty(handle);
}

HostResult<bool> FaultInjectingFileSystem::closeHandle(int handle) {
  // This must come before the erase, because pathOf needs the entry to find the file name.
  const bool failing = strikes(HostOperation::CloseHandle, pathOf(handle));
  openPaths_.erase(handle);
  // The handle is gone either way, as with a host whose close fails.
  const auto closed = real_.closeHandle(handle);
  if (failing) return {false, fault_.error};
  return closed;
}

// This and the queries below have no HostOperation value, so they cannot be made to fail.
HostResult<HostFileKind> FaultInjectingFileSystem::handleKind(int handle) {
  return real_.handleKind(handle);
}

HostResult<HostFileKind> FaultInjectingFileSystem::pathKind(const std::string& path) {
  return real_.pathKind(path);
}

HostResult<std::vector<std::string>> FaultInjectingFileSystem::listDirectory(
    const std::string& path) {
  return real_.listDirectory(path);
}

HostResult<std::string> FaultInjectingFileSystem::currentDirectory() {
  return real_.currentDirectory();
}

}  // namespace kolvex::testing
