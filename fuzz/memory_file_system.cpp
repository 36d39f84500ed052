/*
 * Serves files to the code under test from a map of paths to contents, so that a fuzz run touches
 * no disk. An instance puts itself in place as the host when it is made and gives the previous one
 * back when it is destroyed. Opening hands out a handle with its own read position, which reads
 * move forward until the handle is closed. Directories are not stored but follow from the file
 * paths, and calls that would create or change a file are refused.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kolvex::fuzz {
namespace {

// The path must not be empty, as its last character is read.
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
  // The first key not below the prefix lies under the directory if any key does. With only
  // /LIST.BBS stored, the prefix /LIST.BBS/ finds nothing, so a file is not taken for a directory.
  const std::string prefix = asDirectoryPrefix(path);
  const auto next = files.lower_bound(prefix);
  return next != files.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

HostResult<int> MemoryFileSystem::openForReading(const std::string& path) {
  if (isDirectory(path)) return {-1, HostFailure::IsDirectory};
  if (files.find(path) == files.end()) return {-1, HostFailure::NotFound};
  const int handle = nextHandle_++;
  open_[handle] = OpenFile{path, 0};
  // Each open restarts the sequence, so the same seed and requests split the reads alike and a
  // failing input can be replayed.
  readState_ = shortReadSeed;
  return {handle, HostFailure::None};
}

HostResult<int> MemoryFileSystem::openForWriting(const std::string&) {
  return {-1, HostFailure::WriteProtected};
}

HostResult<int> MemoryFileSystem::createFile(const std::string&) {
  return {-1, HostFailure::WriteProtected};
}

HostResult<std::size_t> MemoryFileSystem::readBytes(int handle, char* into, std::size_t size) {
  const auto file = open_.find(handle);
  if (file == open_.end()) return {0, HostFailure::Other};
  // The path is looked up anew at each read, so its entry must stay in the map, and not shrink
  // below the position, while the handle is open.
  const std::string& content = files.at(file->second.path);
  std::size_t deliver = std::min(size, content.size() - file->second.position);
  if (shortReadSeed != 0 && deliver > 1) {
    readState_ = readState_ * 1103515245u + 12345u;
    // At least one byte is left, because a reader takes zero for the end of the data: with 9 bytes
    // available, 1 to 9 are delivered.
    deliver = 1 + (readState_ >> 8) % deliver;
  }
  std::memcpy(into, content.data() + file->second.position, deliver);
  file->second.position += deliver;
  return {deliver, HostFailure::None};
}

HostResult<std::size_t> MemoryFileSystem::writeBytes(int, const char*, std::size_t) {
  return {0, HostFailure::Other};
}

HostResult<bool> MemoryFileSystem::truncate(int) {
  return {false, HostFailure::Other};
}

HostResult<bool> MemoryFileSystem::closeHandle(int handle) {
  if (open_.erase(handle) == 0) return {false, HostFailure::Other};
  return {true, HostFailure::None};
}

HostResult<HostFileKind> MemoryFileSystem::handleKind(int handle) {
  if (open_.find(handle) == open_.end()) return {HostFileKind::RegularFile, HostFailure::Other};
  return {openedFileKind, HostFailure::None};
}

HostResult<HostFileKind> MemoryFileSystem::pathKind(const std::string& path) {
  if (isDirectory(path)) return {HostFileKind::Directory, HostFailure::None};
  if (files.find(path) != files.end()) return {HostFileKind::RegularFile, HostFailure::None};
  return {HostFileKind::RegularFile, HostFailure::NotFound};
}

HostResult<std::vector<std::string>> MemoryFileSystem::listDirectory(const std::string& path) {
  if (!isDirectory(path)) return {{}, HostFailure::PathNotFound};
  const std::string prefix = asDirectoryPrefix(path);
  std::set<std::string> entries;
  for (auto file = files.lower_bound(prefix);
       file != files.end() && file->first.compare(0, prefix.size(), prefix) == 0; ++file) {
    const std::string below = file->first.substr(prefix.size());
    // A file deeper down counts as its first directory, and the set merges repeats: /A/B and /A/C
    // list as one A under the root.
    entries.insert(below.substr(0, below.find('/')));
  }
  return {{entries.begin(), entries.end()}, HostFailure::None};
}

HostResult<std::string> MemoryFileSystem::currentDirectory() {
  return {workingDirectory, HostFailure::None};
}

}  // namespace kolvex::fuzz
