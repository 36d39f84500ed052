/*
 * Answers host file calls from a map of paths to contents, returning failures as errno values.
 * Directories are not stored: one exists when some file path begins with it. An open handle keeps
 * a path and a position, and each read looks the content up again, so an entry must stay in the
 * map, and not shrink, while it is open. Construction puts the object in use and destruction
 * restores the one before it, so nested instances must end in reverse order.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace kolvex::fuzz {
namespace {

// The closing slash keeps "/AB" from counting as something inside "/A". The path must not be
// empty.
std::string asDirectoryPrefix(const std::string& path) {
  return path.back() == '/' ? path : path + "/";
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : previous_(useHostFileSystem(*this)) {}

MemoryFileSystem::~MemoryFileSystem() {
  useHostFileSystem(previous_);
}

bool MemoryFileSystem::isDirectory(const std::string& path) const {
  if (path == "/") return true;
  const std::string prefix = asDirectoryPrefix(path);
  // Keys are sorted, so the first one not below the prefix tells whether any key starts with it.
  const auto next = files.lower_bound(prefix);
  return next != files.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

HostResult<int> MemoryFileSystem::openForReading(const std::string& path) {
  if (isDirectory(path)) return {-1, EISDIR};
  if (files.find(path) == files.end()) return {-1, ENOENT};
  const int handle = nextHandle_++;
  open_[handle] = OpenFile{path, 0};
  // Restarting the sequence at each open makes the same seed split the same reads alike, so a
  // failure can be replayed.
  readState_ = shortReadSeed;
  return {handle, 0};
}

HostResult<int> MemoryFileSystem::openForWriting(const std::string&) {
  return {-1, EROFS};
}

HostResult<int> MemoryFileSystem::createFile(const std::string&) {
  return {-1, EROFS};
}

HostResult<std::size_t> MemoryFileSystem::readBytes(int handle, char* into, std::size_t size) {
  const auto file = open_.find(handle);
  if (file == open_.end()) return {0, EBADF};
  const std::string& content = files.at(file->second.path);
  // At the end of the content this is 0, returned without an error as the end of the file.
  std::size_t deliver = std::min(size, content.size() - file->second.position);
  if (shortReadSeed != 0 && deliver > 1) {
    readState_ = readState_ * 1103515245u + 12345u;
    // The remainder is below deliver, so 10 available bytes give 1 to 10, never a 0 that would
    // look like the end. The shift drops the low bits, which vary least in such a generator.
    deliver = 1 + (readState_ >> 8) % deliver;
  }
  std::memcpy(into, content.data() + file->second.position, deliver);
  file->second.position += deliver;
  return {deliver, 0};
}

HostResult<std::size_t> MemoryFileSystem::writeBytes(int, const char*, std::size_t) {
  return {0, EBADF};
}

HostResult<bool> MemoryFileSystem::truncate(int) {
  return {false, EBADF};
}

HostResult<bool> MemoryFileSystem::closeHandle(int handle) {
  if (open_.erase(handle) == 0) return {false, EBADF};
  return {true, 0};
}

HostResult<HostFileKind> MemoryFileSystem::handleKind(int handle) {
  if (open_.find(handle) == open_.end()) return {HostFileKind::RegularFile, EBADF};
  return {openedFileKind, 0};
}

HostResult<HostFileKind> MemoryFileSystem::pathKind(const std::string& path) {
  if (isDirectory(path)) return {HostFileKind::Directory, 0};
  if (files.find(path) != files.end()) return {HostFileKind::RegularFile, 0};
  return {HostFileKind::RegularFile, ENOENT};
}

HostResult<std::vector<std::string>> MemoryFileSystem::listDirectory(const std::string& path) {
  if (!isDirectory(path)) return {{}, ENOTDIR};
  const std::string prefix = asDirectoryPrefix(path);
  // The set names a subdirectory once however many files it holds: "/A/B/1" and "/A/B/2" list as
  // one "B" under "/A".
  std::set<std::string> entries;
  for (auto file = files.lower_bound(prefix);
       file != files.end() && file->first.compare(0, prefix.size(), prefix) == 0; ++file) {
    const std::string below = file->first.substr(prefix.size());
    entries.insert(below.substr(0, below.find('/')));
  }
  return {{entries.begin(), entries.end()}, 0};
}

HostResult<std::string> MemoryFileSystem::currentDirectory() {
  return {workingDirectory, 0};
}

}  // namespace kolvex::fuzz
